"""The norms file schema against the files varnel-score writes, with a real
validator (Debian's python3-jsonschema): every built-in scale exported, and a
file built from a small study, are valid; a key ending in a line break, which
the reader refuses, is not (a pattern's $ would let it through).

Usage: NormsSchemaTest.py SCHEMA VARNEL_SCORE
"""
import copy
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

SCALES = ["dass", "dass21", "hads", "panas", "sad"]


def run(tool, *args):
    return subprocess.run([tool, *args], capture_output=True, text=True, check=False)


def main(schema_path, tool):
    with open(schema_path, encoding="utf-8") as file:
        schema = json.load(file)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    failures = []

    def expect_valid(name, document):
        errors = [f"{'/'.join(map(str, error.absolute_path))}: {error.message}"
                  for error in validator.iter_errors(document)]
        if errors:
            failures.append(f"{name} is not valid for the schema: {errors[:3]}")

    files = {}
    for scale in SCALES:
        exported = run(tool, "norms", "export", "--scale", scale)
        if exported.returncode != 0:
            failures.append(f"export {scale}: {exported.stderr}")
            continue
        files[scale] = json.loads(exported.stdout)
        expect_valid(f"{scale} exported", files[scale])

    with tempfile.TemporaryDirectory() as folder:
        study = os.path.join(folder, "study.csv")
        with open(study, "w", encoding="utf-8") as file:
            file.write("id,depression,anxiety,stress,gender\n1,3,5,7,f\n2,0,1,2,m\n3,12,4,9,f\n4,,2,3,m\n")
        for like in ("dass21", "hads"):
            built_path = os.path.join(folder, f"{like}.json")
            built = run(tool, "norms", "build", study, "--like", like, "-o", built_path, "-q",
                        "--reliability", ("depression" if like == "dass21" else "anxiety") + "=0.9")
            if built.returncode != 0:
                failures.append(f"norms build --like {like}: {built.stderr}")
                continue
            with open(built_path, encoding="utf-8") as file:
                expect_valid(f"built --like {like}", json.load(file))

        # Keys and texts ending in a line break: refused by the reader, invalid for the schema.
        for place, value in (("key", "dass21\n"), ("title", "DASS-21\n"), ("selectorItem", "DASS-21 \n")):
            broken = copy.deepcopy(files["dass21"])
            broken[place] = value
            if validator.is_valid(broken):
                failures.append(f"a {place} ending in a line break is valid for the schema")
            path = os.path.join(folder, "broken.json")
            with open(path, "w", encoding="utf-8") as file:
                json.dump(broken, file)
            refused = run(tool, "table", "--norms", path)
            if refused.returncode != 2 or f"/{place}: " not in refused.stderr:
                failures.append(f"a {place} ending in a line break: exit {refused.returncode}, {refused.stderr}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
