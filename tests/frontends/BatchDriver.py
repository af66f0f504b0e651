"""The cases through the varnel-score process (VARNEL_SCORE): batch on every
table's CSV and .sav file, report for the typed cases, table for the
conversion rows; norms build on every normative sample's CSV and .sav file,
whose reports and conversion rows come from the norms built from the CSV."""

import csv
import io
import os
import subprocess

from FrontendCases import (build_conversions, build_reports, built_path, input_path, load_cases, norms_path,
                           run_dir, write_results)

SCORE = os.environ.get("VARNEL_SCORE", os.path.join(os.path.dirname(__file__), "..", "..", "build", "bin", "varnel-score"))


def run_score(arguments):
    return subprocess.run([SCORE, *arguments], capture_output=True, text=True, env={**os.environ, "LC_ALL": "C"})


def scale_arguments(cases, case):
    if case.get("build"):
        return ["--norms", case["built"]]
    if case.get("norms"):
        return ["--norms", norms_path(cases)]
    return ["--scale", case["scale"]]


def method_arguments(case):
    return ["--method", case.get("method", "bayesian"), "--level", str(case.get("level", 95))]


def score_table(run, cases, table, source):
    output = os.path.join(run, "batch", f"{table['name']}-{source}.csv")
    arguments = ["batch", input_path(run, table, source), *scale_arguments(cases, table), *method_arguments(table)]
    for key, name in table.get("columns", {}).items():
        arguments += ["--column", f"{key}={name}"]
    done = run_score([*arguments, "-q", "-o", output])
    result = {"table": table["name"], "source": source}
    if done.returncode not in (0, 1):
        return {**result, "failure": f"exit code {done.returncode}: {done.stderr.strip()}"}
    with open(output, encoding="utf-8", newline="") as file:
        names, *rows = list(csv.reader(file))
    return {**result, "names": names, "columns": [list(column) for column in zip(*rows)]}


def report(cases, case):
    arguments = ["report", *scale_arguments(cases, case), "--scores", ",".join(case["scores"]),
                 *method_arguments(case), "--suppress"]
    group = case.get("gender") or case.get("group")
    if group:
        arguments += ["--group", group]
    done = run_score(arguments)
    if done.returncode == 0:
        return {"report": case["name"], "text": done.stdout}
    if done.returncode == 2 and done.stdout == "":
        return {"report": case["name"], "error": done.stderr}
    return {"report": case["name"], "failure": f"exit code {done.returncode}: {done.stderr.strip()}"}


def conversion(cases, case):
    arguments = ["table", *scale_arguments(cases, case), *method_arguments(case), "--format", "csv"]
    if case.get("group"):
        arguments += ["--group", case["group"]]
    done = run_score(arguments)
    result = {"conversion": case["name"]}
    if done.returncode != 0:
        return {**result, "failure": f"exit code {done.returncode}: {done.stderr.strip()}"}
    for row in csv.DictReader(io.StringIO(done.stdout)):
        if row["subscale"] == case["subscale"] and row["raw"] == str(case["raw"]):
            return {**result, "row": {key: row[key] for key in ("pr", "lower", "upper")}}
    return {**result, "failure": "no such row in the table"}


def build_arguments(build):
    arguments = ["--title", build["title"], "--group-column", build["group_column"]]
    for subscale in build["subscales"]:
        arguments += ["--subscale", f"{subscale['key']}={subscale['name']}:{subscale['lowest']}-{subscale['highest']}"]
    if build.get("composite"):
        arguments += ["--composite", f"{build['composite']['key']}={build['composite']['name']}"]
    return arguments


def build_norms(run, build, source):
    output = built_path(run, build, "batch", source)
    done = run_score(["norms", "build", input_path(run, build, source), "-o", output, *build_arguments(build), "-q"])
    result = {"build": build["name"], "source": source}
    if done.returncode != 0:
        return {**result, "failure": f"exit code {done.returncode}: {done.stderr.strip()}"}
    return {**result, "file": output}


def main():
    run = run_dir()
    cases = load_cases()
    os.makedirs(os.path.join(run, "batch"), exist_ok=True)
    os.makedirs(os.path.join(run, "built"), exist_ok=True)
    tables = []
    for table in cases["tables"]:
        for source in ("csv", "sav") if table.get("sav") else ("csv",):
            tables.append(score_table(run, cases, table, source))
    builds = [build_norms(run, build, source)
              for build in cases.get("builds", []) for source in ("csv", "sav") if source == "csv" or build.get("sav")]
    built = {build["name"]: built_path(run, build, "batch", "csv") for build in cases.get("builds", [])}
    reports = cases["reports"] + [{**case, "built": built[case["build"]]} for case in build_reports(cases)]
    conversions = cases["conversions"] + [{**case, "built": built[case["build"]]} for case in build_conversions(cases)]
    write_results(run, "batch", {
        "tables": tables,
        "builds": builds,
        "reports": [report(cases, case) for case in reports],
        "conversions": [conversion(cases, case) for case in conversions],
    })


if __name__ == "__main__":
    main()
