"""The cases through the Python package, in the virtual environment it was
installed into: every table read by pandas.read_csv and, as a program holds
numbers, as a frame of Python ints and floats; case_report for the typed
cases, conversion_table for the conversion rows. Every normative sample is
counted by build_norms from both frames; its typed cases and conversion rows
are computed from the norms built from read_csv's."""

import numbers
import os
import traceback

import pandas as pd
import varnel

from FrontendCases import (build_conversions, build_reports, built_path, column_values, input_path, load_cases,
                           norms_path, run_dir, write_results)


def scale_of(cases, case, norms):
    if case.get("build"):
        return case["built"]
    return norms if case.get("norms") else case["scale"]


def plain(value):
    """A frame's cell as JSON holds it; every kind of missing value is null."""
    if isinstance(value, str):
        return value
    if value is None or pd.isna(value):
        return None
    if isinstance(value, numbers.Integral):
        return int(value)
    if isinstance(value, numbers.Real):
        return float(value)
    return str(value)


def frames(run, table):
    yield "csv", lambda: pd.read_csv(input_path(run, table, "csv"))
    yield "values", lambda: pd.DataFrame(
        {name: column_values(table, position) for position, name in enumerate(table["header"])})


def score_table(cases, table, norms, source, read):
    result = {"table": table["name"], "source": source}
    try:
        scored = varnel.score_percentile_ranks(read(), scale_of(cases, table, norms),
                                               method=table.get("method", "bayesian"),
                                               level=table.get("level", 95), columns=table.get("columns"))
    except Exception:  # every failure is a result of this front end
        return {**result, "failure": traceback.format_exc(limit=1)}
    names = [str(name) for name in scored.columns]
    columns = [[plain(value) for value in scored[name].tolist()] for name in scored.columns]
    return {**result, "names": names, "columns": columns}


def report(cases, case, norms):
    result = {"report": case["name"]}
    try:
        text = varnel.case_report(scale_of(cases, case, norms), case["scores"], gender=case.get("gender"),
                                  method=case.get("method", "bayesian"), level=case.get("level", 95),
                                  list_summary=False, group=case.get("group"))
    except ValueError as error:
        return {**result, "error": str(error)}
    except Exception:
        return {**result, "failure": traceback.format_exc(limit=1)}
    return {**result, "text": text}


def conversion(cases, case, norms):
    result = {"conversion": case["name"]}
    try:
        table = varnel.conversion_table(scale_of(cases, case, norms), method=case.get("method", "bayesian"),
                                        level=case.get("level", 95), group=case.get("group"))
    except Exception:
        return {**result, "failure": traceback.format_exc(limit=1)}
    rows = table[(table["subscale"] == case["subscale"]) & (table["raw"] == case["raw"])]
    if len(rows) != 1:
        return {**result, "failure": f"{len(rows)} rows for that raw score"}
    return {**result, "row": {key: plain(rows.iloc[0][key]) for key in ("pr", "lower", "upper")}}


def build_norms(run, build, source, read):
    """The norms counted from the frame and the result naming the file written."""
    result = {"build": build["name"], "source": source}
    path = built_path(run, build, "python", source)
    try:
        norms = varnel.build_norms(
            read(), title=build["title"],
            subscales=[(s["key"], s["name"], s["lowest"], s["highest"]) for s in build["subscales"]],
            composite=(build["composite"]["key"], build["composite"]["name"]) if build.get("composite") else None,
            group_column=build["group_column"], path=path, quiet=True)
    except Exception:
        return None, {**result, "failure": traceback.format_exc(limit=1)}
    return norms, {**result, "file": path}


def main():
    run = run_dir()
    cases = load_cases()
    norms = varnel.read_norms(norms_path(cases))
    tables = [score_table(cases, table, norms, source, read)
              for table in cases["tables"] for source, read in frames(run, table)]
    os.makedirs(os.path.join(run, "built"), exist_ok=True)
    builds, built = [], {}
    for build in cases.get("builds", []):
        for source, read in frames(run, build):
            counted, result = build_norms(run, build, source, read)
            builds.append(result)
            if source == "csv":
                built[build["name"]] = counted
    # A sample whose build failed gives its cases a scale name that fails them.
    reports = cases["reports"] + [{**case, "built": built[case["build"]] or "(not built)"}
                                  for case in build_reports(cases)]
    conversions = cases["conversions"] + [{**case, "built": built[case["build"]] or "(not built)"}
                                          for case in build_conversions(cases)]
    write_results(run, "python", {
        "tables": tables,
        "builds": builds,
        "reports": [report(cases, case, norms) for case in reports],
        "conversions": [conversion(cases, case, norms) for case in conversions],
    })


if __name__ == "__main__":
    main()
