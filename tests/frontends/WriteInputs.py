"""Writes every table and normative sample of Cases.json as the CSV file the
front ends read and, where it asks for one, as an SPSS .sav file made by PSPP.

The .sav's numbers are F8.0, so that a stored 2.7 shows as 3: a reader that
scored the display rather than the stored number would be caught. A column
holding text (a sample's group codes) is a string variable, in UTF-8.
"""

import csv
import os
import subprocess
import sys

from FrontendCases import input_path, load_cases, number_or_text, run_dir


def row_cells(table):
    """A table's rows hold their cells; a normative sample's rows are their cells."""
    return [row["cells"] if isinstance(row, dict) else row for row in table["rows"]]


def write_csv(path, table):
    with open(path, "w", encoding="utf-8", newline="") as file:
        writer = csv.writer(file, lineterminator="\n")
        writer.writerow(table["header"])
        writer.writerows(row_cells(table))


def sav_format(cells):
    if any(isinstance(number_or_text(cell), str) for cell in cells):
        return f"A{max(8, *(len(cell.encode('utf-8')) for cell in cells))}"
    return "F8.0"


def write_sav(path, table):
    rows = row_cells(table)
    variables = " ".join(f"{name} ({sav_format([row[i] for row in rows])})" for i, name in enumerate(table["header"]))
    lines = ["SET LOCALE='UTF-8'.", f'DATA LIST LIST (",") /{variables}.', "BEGIN DATA."]
    lines += [",".join(row) for row in rows]
    lines += ["END DATA.", f'SAVE OUTFILE="{path}".']
    syntax = path + ".sps"
    with open(syntax, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")
    run = subprocess.run(["pspp", "-O", "format=txt", "-o", path + ".log", syntax], capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(path):
        sys.exit(f"pspp could not write {path}:\n{run.stdout}{run.stderr}")


def main():
    run = run_dir()
    os.makedirs(os.path.join(run, "inputs"), exist_ok=True)
    cases = load_cases()
    for table in cases["tables"] + cases.get("builds", []):
        write_csv(input_path(run, table, "csv"), table)
        if table.get("sav"):
            write_sav(input_path(run, table, "sav"), table)


if __name__ == "__main__":
    main()
