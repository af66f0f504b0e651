"""The front ends' table of cases (Cases.json) and where the run keeps its files.

Shared by the input writer, the two Python drivers and the comparer; plain
Python 3, so that Debian's /usr/bin/python3 and the package's virtual
environment both run it.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CASES_PATH = os.path.join(HERE, "Cases.json")
FRONT_ENDS = ("batch", "r", "python", "page")


def load_cases():
    with open(CASES_PATH, encoding="utf-8") as file:
        return json.load(file)


def norms_path(cases):
    return os.path.join(HERE, cases["norms"])


def run_dir():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {os.path.basename(sys.argv[0])} RUN_DIR")
    return os.path.abspath(sys.argv[1])


def input_path(run, table, extension):
    return os.path.join(run, "inputs", f"{table['name']}.{extension}")


def built_path(run, build, front_end, source):
    """Where a front end writes the norms file it built from a sample's source."""
    return os.path.join(run, "built", f"{build['name']}-{front_end}-{source}.json")


def build_reports(cases):
    """The typed cases of every normative sample, named "SAMPLE: CASE"."""
    return [{**case, "name": f"{build['name']}: {case['name']}", "build": build["name"]}
            for build in cases.get("builds", []) for case in build["reports"]]


def build_conversions(cases):
    """The conversion rows of every normative sample, named "SAMPLE: ROW"."""
    return [{**case, "name": f"{build['name']}: {case['name']}", "build": build["name"]}
            for build in cases.get("builds", []) for case in build["conversions"]]


def results_path(run, front_end):
    return os.path.join(run, "results", f"{front_end}.json")


def write_results(run, front_end, results):
    os.makedirs(os.path.join(run, "results"), exist_ok=True)
    with open(results_path(run, front_end), "w", encoding="utf-8") as file:
        json.dump({"frontend": front_end, **results}, file, indent=1, allow_nan=False)


def number_or_text(cell):
    """A CSV cell as a program that reads numbers holds it: int, float, None or the text."""
    if cell == "":
        return None
    try:
        return int(cell)
    except ValueError:
        pass
    try:
        return float(cell)
    except ValueError:
        return cell


def column_values(table, position):
    """A table's column as Python values: ints and floats (None for a blank)
    where every cell is a number or blank, else the cells' text. A table's
    rows hold their cells; a normative sample's rows are their cells."""
    cells = [(row["cells"] if isinstance(row, dict) else row)[position] for row in table["rows"]]
    values = [number_or_text(cell) for cell in cells]
    if any(isinstance(value, str) for value in values):
        return cells
    return values
