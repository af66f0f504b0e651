#!/bin/bash
# Writes the SPSS and Stata inputs of RecordOutputs.sh from the CSV studies in
# fixtures/, with the varnel-score given (the one the recording starts from).
# Run it once and commit the files: both recordings must read the same bytes,
# and a .sav or .dta holds the time it was written.
#
#   tests/regress/MakeFixtures.sh OLD/varnel-score
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 VARNEL_SCORE" >&2
    exit 2
fi
tool=$(realpath "$1")
cd "$(dirname "$0")/fixtures"

for scale in dass dass21 hads panas sad; do
    for format in sav dta; do
        # The studies hold rows with bad entries: exit code 1 is expected.
        code=0
        LC_ALL=C "$tool" batch "${scale}_study.csv" --scale "$scale" -o "${scale}_study.$format" || code=$?
        if [[ $code -gt 1 ]]; then
            echo "$0: ${scale}_study.$format not written (exit code $code)" >&2
            exit 1
        fi
    done
done
