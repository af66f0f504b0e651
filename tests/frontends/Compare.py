"""Compares what the drivers wrote for Cases.json: every front end must give
the cells (tables), result lines (reports) and conversion rows that
varnel-score gives, and every one must hold the values the cases pin.

Every norms file built from a normative sample (by norms build from its CSV
and .sav file, by build_norms in R and Python) must be the bytes varnel-score
built from the CSV file, whose groups and counts must be the sample's own:
one group per code, every row with a blank score or group left out. A
sample's conversion rows must hold the PR of those counts.

Cells are compared as batch writes them: PR and limits with four decimals,
raw scores as whole numbers, every kind of missing value (NA, None, NaN, an
empty cell) as an empty cell, so that a package's column types do not matter.
One line per case and front end, then "frontends: N passed, N failed"."""

import difflib
import json
import os
import re
import sys
from fractions import Fraction

from FrontendCases import FRONT_ENDS, build_conversions, build_reports, load_cases, results_path, run_dir

TABLE_SOURCES = {"batch": ("csv", "sav"), "r": ("csv", "sav"), "python": ("csv", "values")}
BUILD_SOURCES = TABLE_SOURCES
RESULT_LINE = re.compile(r"^ (\S.*?)\s{2,}(\S+)\s+(\S+)\s+(\S+)\s+(?:to\s+)?(\S+)\s*$")
REPORT_FIELDS = ("label", "raw", "pr", "lower", "upper")


def load_results(run):
    results = {}
    for front_end in FRONT_ENDS:
        path = results_path(run, front_end)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as file:
                results[front_end] = json.load(file)
    return results


def cell_text(name, value):
    if value is None or value == "":
        return ""
    if isinstance(value, str):
        return value
    if name.endswith("_raw"):
        return str(int(value)) if float(value).is_integer() else repr(value)
    return f"{value:.4f}"


def added_cells(table, result):
    """The added columns' names and their cells row by row, as batch writes them."""
    names = [name for name in result["names"] if name not in table["header"]]
    columns = {name: column for name, column in zip(result["names"], result["columns"])}
    rows = [{name: cell_text(name, columns[name][i]) for name in names} for i in range(len(table["rows"]))]
    return names, rows


def message_lines(text):
    """A message's lines: the report prints them one a line, a cell or an
    exception joins them by "; ", and a package may name its argument first."""
    parts = [part.strip() for part in re.split(r"\r?\n|; ", text) if part.strip()]
    if parts:
        parts[0] = re.sub(r"^[a-z_]+: (?=INPUT ERROR)", "", parts[0])
    return parts


def report_lines(text):
    """The result lines of a report: label, raw, PR, lower and upper limit."""
    lines = text.replace("\r\n", "\n").split("\n")
    heading = next((i for i, line in enumerate(lines) if "Rank (PR)" in line), None)
    if heading is None:
        raise ValueError("no results table in the report")
    found = []
    for line in lines[heading + 2:]:
        if line.startswith(" ____"):
            return found
        if line.strip():
            match = RESULT_LINE.match(line)
            if not match:
                raise ValueError(f"unreadable result line {line!r}")
            found.append(dict(zip(REPORT_FIELDS, match.groups())))
    raise ValueError("the results table does not end")


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def record(self, title, problems):
        if problems:
            self.failed += 1
            print(f"FAIL {title}")
            for problem in problems:
                print(f"       {problem}")
        else:
            self.passed += 1
            print(f"ok   {title}")


def differences(what, got, want, origin):
    return [] if got == want else [f"{what}: {got!r}, {origin} gives {want!r}"]


def pinned(what, got, want):
    return [] if got == want else [f"{what}: {got!r}, expected {want!r}"]


def by_name(results, front_end, kind, key):
    return {(item[key], item.get("source")): item for item in results.get(front_end, {}).get(kind, [])}


def check_tables(cases, results, checks):
    for table in cases["tables"]:
        outputs = {}
        for front_end, sources in TABLE_SOURCES.items():
            found = by_name(results, front_end, "tables", "table")
            for source in sources:
                if source == "sav" and not table.get("sav"):
                    continue
                outputs[(front_end, source)] = found.get((table["name"], source), {"failure": "no result"})
        for output in outputs.values():
            lengths = {len(column) for column in output.get("columns", [])}
            if "failure" not in output and lengths != {len(table["rows"])}:
                output["failure"] = f"columns of {sorted(lengths)} rows for the table's {len(table['rows'])}"
        usable = {where: added_cells(table, out) for where, out in outputs.items() if "failure" not in out}
        # varnel-score on the CSV file is the reference; where it failed, the first that did not.
        origin = ("batch", "csv") if ("batch", "csv") in usable else next(iter(usable), None)
        reference = usable.get(origin)
        origin = "varnel-score" if origin == ("batch", "csv") else f"{origin[0]} from {origin[1]}"
        for (front_end, source), output in outputs.items():
            title = f"table {table['name']}: {front_end} from {source}"
            if "failure" in output:
                checks.record(title, [f"failed: {output['failure'].strip()}"])
                continue
            names, rows = usable[(front_end, source)]
            problems = differences("added columns", names, reference[0], origin)
            for i, (row, want) in enumerate(zip(rows, reference[1])):
                problems += [f"row {i + 1} {name}: {row.get(name)!r}, {origin} gives {want[name]!r}"
                             for name in want if row.get(name) != want[name]]
                pins = table["rows"][i].get("expect", {})
                problems += [f"row {i + 1} {name}: {row.get(name)!r}, expected {value!r}"
                             for name, value in pins.items() if row.get(name) != value]
            if front_end == "batch":
                columns = dict(zip(output["names"], output["columns"]))
                for name, want in table.get("batch_carried", {}).items():
                    problems += pinned(f"{name} written as", columns.get(name), want)
            checks.record(title, problems)


def report_outcome(output):
    if "text" in output:
        return {"lines": report_lines(output["text"])}
    return {"message": message_lines(output["error"])}


def check_reports(cases, results, checks):
    for case in cases["reports"] + build_reports(cases):
        outcomes = {}
        for front_end in FRONT_ENDS:
            output = by_name(results, front_end, "reports", "report").get((case["name"], None), {"failure": "no result"})
            try:
                outcomes[front_end] = {"failure": output["failure"]} if "failure" in output else report_outcome(output)
            except ValueError as error:
                outcomes[front_end] = {"failure": str(error)}
        usable = [name for name, outcome in outcomes.items() if "failure" not in outcome]
        origin = "batch" if "batch" in usable else next(iter(usable), None)
        reference = outcomes.get(origin)
        origin = "varnel-score" if origin == "batch" else origin
        for front_end, outcome in outcomes.items():
            title = f"report {case['name']}: {front_end}"
            if "failure" in outcome:
                checks.record(title, [f"failed: {outcome['failure'].strip()}"])
                continue
            problems = differences("outcome", outcome, reference, origin)
            if "expect_error" in case:
                problems += pinned("message", outcome.get("message"), message_lines(case["expect_error"]))
            for pin in case.get("expect", []):
                lines = outcome.get("lines", [])
                line = lines[pin["line"]] if pin["line"] < len(lines) else {}
                problems += [f"result line {pin['line'] + 1} {field}: {line.get(field)!r}, expected {value!r}"
                             for field, value in pin.items() if field != "line" and line.get(field) != value]
            checks.record(title, problems)


def check_conversions(cases, results, checks):
    samples = {build["name"]: build for build in cases.get("builds", [])}
    for case in cases["conversions"] + build_conversions(cases):
        if "build" in case:
            counts = sample_counts(samples[case["build"]])
            case = {**case, "expect": {"pr": sample_rank(counts, samples[case["build"]], case)}}
        rows = {}
        for front_end in FRONT_ENDS:
            output = by_name(results, front_end, "conversions", "conversion").get((case["name"], None),
                                                                                {"failure": "no result"})
            rows[front_end] = output if "failure" in output else {
                key: cell_text(key, value) for key, value in output["row"].items()}
        reference = rows["batch"]
        for front_end, row in rows.items():
            title = f"conversion table {case['name']}: {front_end}"
            if "failure" in row:
                checks.record(title, [f"failed: {row['failure'].strip()}"])
                continue
            problems = [] if "failure" in reference else differences("row", row, reference, "varnel-score")
            problems += [f"{key}: {row.get(key)!r}, expected {value!r}" for key, value in case["expect"].items()
                         if row.get(key) != value]
            checks.record(title, problems)


def sample_counts(build):
    """The sample's frequency tables, {group: {key: [count per score]}}, as
    the norms must hold them: rows with a blank score or group left out, the
    composite the sum of the subscales."""
    header = build["header"]
    keys = [subscale["key"] for subscale in build["subscales"]]
    lowest = sum(subscale["lowest"] for subscale in build["subscales"])
    highest = sum(subscale["highest"] for subscale in build["subscales"])
    slots = [(s["key"], s["lowest"], s["highest"]) for s in build["subscales"]]
    if build.get("composite"):
        slots.append((build["composite"]["key"], lowest, highest))
    tables = {}
    for row in build["rows"]:
        cells = dict(zip(header, row))
        group = cells[build["group_column"]]
        if group == "" or any(cells[key] == "" for key in keys):
            continue
        scores = [int(cells[key]) for key in keys]
        if build.get("composite"):
            scores.append(sum(scores))
        counts = tables.setdefault(group, {key: [0] * (top - low + 1) for key, low, top in slots})
        for (key, low, _), score in zip(slots, scores):
            counts[key][score - low] += 1
    return tables


def sample_rank(tables, build, case):
    """The PR of a raw score in the sample's counts, as the four decimals of
    a conversion row: 100 x (below + at / 2) / N, rounded half up."""
    group = next(label for label in tables if label.lower() == case["group"].lower())
    counts = tables[group][case["subscale"]]
    lowest = next((s["lowest"] for s in build["subscales"] if s["key"] == case["subscale"]),
                  sum(s["lowest"] for s in build["subscales"]))
    below = sum(counts[:case["raw"] - lowest])
    at = counts[case["raw"] - lowest] if case["raw"] - lowest < len(counts) else 0
    scaled = Fraction(100 * (2 * below + at), 2 * sum(counts)) * 10000
    units = int(scaled + Fraction(1, 2))
    return f"{units // 10000}.{units % 10000:04d}"


def first_difference(got, want):
    """Where two files' bytes part: the first lines that differ."""
    got_lines = got.decode("utf-8", "replace").splitlines()
    want_lines = want.decode("utf-8", "replace").splitlines()
    for tag, i, _, j, _ in difflib.SequenceMatcher(a=want_lines, b=got_lines, autojunk=False).get_opcodes():
        if tag != "equal":
            return (f"line {j + 1} {got_lines[j] if j < len(got_lines) else '(none)'!r}, varnel-score's "
                    f"{want_lines[i] if i < len(want_lines) else '(none)'!r}")
    return f"{len(got)} bytes, varnel-score's {len(want)}"


def check_builds(cases, results, checks):
    for build in cases.get("builds", []):
        files = {}
        for front_end, sources in BUILD_SOURCES.items():
            found = by_name(results, front_end, "builds", "build")
            for source in sources:
                if source == "sav" and not build.get("sav"):
                    continue
                output = found.get((build["name"], source), {"failure": "no result"})
                if "failure" not in output and not os.path.isfile(output["file"]):
                    output = {"failure": f"no file {output['file']}"}
                if "failure" not in output:
                    with open(output["file"], "rb") as file:
                        output = {**output, "bytes": file.read()}
                files[(front_end, source)] = output
        reference = files.get(("batch", "csv"), {})
        for (front_end, source), output in files.items():
            title = f"norms build {build['name']}: {front_end} from {source}"
            if "failure" in output:
                checks.record(title, [f"failed: {output['failure'].strip()}"])
            elif (front_end, source) == ("batch", "csv"):
                checks.record(title, sample_problems(build, output["bytes"]))
            elif "bytes" not in reference:
                checks.record(title, ["varnel-score built no file from the CSV file to compare with"])
            elif output["bytes"] != reference["bytes"]:
                checks.record(title, [f"not the bytes varnel-score built from the CSV file: "
                                      f"{first_difference(output['bytes'], reference['bytes'])}"])
            else:
                checks.record(title, [])


def sample_problems(build, data):
    """What the reference file holds that the sample does not: its title,
    its groups, their sizes and counts."""
    try:
        norms = json.loads(data.decode("utf-8"))
    except ValueError as error:
        return [f"no norms file: {error}"]
    problems = pinned("title", norms.get("title"), build["title"])
    tables = sample_counts(build)
    groups = {group.get("label"): group for group in norms.get("groups", [])}
    problems += pinned("groups", sorted(groups), sorted(tables))
    for label, counts in tables.items():
        group = groups.get(label, {})
        problems += pinned(f"{label} sampleSize", group.get("sampleSize"), sum(next(iter(counts.values()))))
        problems += pinned(f"{label} counts", group.get("counts"), counts)
    return problems


def main():
    run = run_dir()
    cases = load_cases()
    results = load_results(run)
    for front_end in FRONT_ENDS:
        if front_end not in results:
            print(f"no results from the {front_end} driver ({results_path(run, front_end)})")
    checks = Checks()
    check_tables(cases, results, checks)
    check_builds(cases, results, checks)
    check_reports(cases, results, checks)
    check_conversions(cases, results, checks)
    print(f"frontends: {checks.passed} passed, {checks.failed} failed")
    sys.exit(1 if checks.failed else 0)


if __name__ == "__main__":
    main()
