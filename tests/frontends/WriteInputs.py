"""Writes every table of Cases.json as the CSV file the front ends read and,
where the table asks for one, as an SPSS .sav file made by PSPP.

The .sav's variables are F8.0, so that a stored 2.7 shows as 3: a reader that
scored the display rather than the stored number would be caught.
"""

import csv
import os
import subprocess
import sys

from FrontendCases import input_path, load_cases, run_dir


def write_csv(path, table):
    with open(path, "w", encoding="utf-8", newline="") as file:
        writer = csv.writer(file, lineterminator="\n")
        writer.writerow(table["header"])
        writer.writerows(row["cells"] for row in table["rows"])


def write_sav(path, table):
    variables = " ".join(f"{name} (F8.0)" for name in table["header"])
    lines = [f'DATA LIST LIST (",") /{variables}.', "BEGIN DATA."]
    lines += [",".join(row["cells"]) for row in table["rows"]]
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
    for table in load_cases()["tables"]:
        write_csv(input_path(run, table, "csv"), table)
        if table.get("sav"):
            write_sav(input_path(run, table, "sav"), table)


if __name__ == "__main__":
    main()
