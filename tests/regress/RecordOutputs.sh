#!/bin/bash
# Records everything varnel-score shows a user, one file per case, so that a
# restructuring can be shown to change nothing:
#
#   tests/regress/RecordOutputs.sh OLD/varnel-score /tmp/outputs-before
#   tests/regress/RecordOutputs.sh NEW/varnel-score /tmp/outputs-after
#   diff -r /tmp/outputs-before /tmp/outputs-after
#
# Arguments: the varnel-score to run, the folder to fill (emptied first), and
# optionally the fixture folder (default: fixtures/ beside this script; its
# .sav and .dta studies come from MakeFixtures.sh and stay fixed). A run takes
# about two minutes.
#
# Each CASE.txt holds the command line, the exit code, standard output and
# standard error. A file that batch writes is kept beside it: a CSV as it is
# (CASE.out.csv); a .sav or .dta with its creation time blanked (CASE.out.sav,
# the writer stamps the clock into the header) and read back as CSV by the same
# tool (CASE.readback.txt). The tool runs with a clean environment in the C
# locale, in a scratch folder with relative paths, so messages naming files
# are the same for any binary and any checkout. The comma and multi-byte
# decimal separators come from locales compiled into the scratch folder with
# localedef; where that is impossible the case records why.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: $0 VARNEL_SCORE OUTDIR [FIXTURES]" >&2
    exit 2
fi
Tool=$(realpath "$1")
OutDir=$2
Fixtures=$(realpath "${3:-$(dirname "$0")/fixtures}")

Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT

# Extra environment of the next case (a locale), empty for most.
CaseEnv=()

Scales=(dass dass21 hads panas sad)
Methods=(bayesian classical midp)
Levels=(95 90)

# --- recording -------------------------------------------------------------

# AppendStream TITLE FILE: one stream of a case, marking a missing final newline.
AppendStream() {
    echo "--- $1"
    cat "$2"
    if [[ -s $2 && -n $(tail -c 1 "$2") ]]; then
        printf '\n--- (no newline at end of %s)\n' "$1"
    fi
}

# RunCase NAME STDIN ARGS...: runs the tool on ARGS with STDIN and writes NAME.txt.
RunCase() {
    local name=$1 stdin=$2
    shift 2
    local file="$OutDir/$name.txt" code=0
    mkdir -p "$(dirname "$file")"
    (cd "$Work" && env -i PATH="$Work/bin:/usr/bin:/bin" LC_ALL=C "${CaseEnv[@]}" \
        varnel-score "$@" <"$stdin" >"$Work/stdout" 2>"$Work/stderr") || code=$?
    {
        printf '$'
        # The scratch folder's name changes from run to run.
        [[ ${#CaseEnv[@]} -eq 0 ]] || printf ' %q' "${CaseEnv[@]//"$Work"/WORK}"
        printf ' varnel-score'
        printf ' %q' "$@"
        printf '\n--- exit code: %s' "$code"
        [[ $code -le 128 ]] || printf ' (signal %s)' "$(kill -l $((code - 128)))"
        echo
        AppendStream stdout "$Work/stdout"
        AppendStream stderr "$Work/stderr"
    } >"$file"
}

# Record NAME ARGS...: a case without input on standard input.
Record() {
    local name=$1
    shift
    RunCase "$name" /dev/null "$@"
}

# StatKind FILE: sav or dta by the file's first bytes, else nothing.
StatKind() {
    case $(head -c 11 "$1" | tr -d '\0') in
    "\$FL2"*) echo sav ;;
    '<stata_dta>') echo dta ;;
    esac
}

# NormaliseStatFile FILE: blanks the creation date and time a .sav or .dta
# header holds, the only bytes that differ between two runs.
NormaliseStatFile() {
    local file=$1 offset=
    case $(StatKind "$file") in
    sav) offset=92 ;; # 9 bytes of date, then 8 of time
    dta)
        offset=$(grep -obUa '<timestamp>' "$file" | head -n 1 | cut -d: -f1)
        [[ -z $offset ]] || offset=$((offset + 12)) # the tag and its length byte
        ;;
    esac
    [[ -n $offset ]] || return 0
    printf 'XXXXXXXXXXXXXXXXX' | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}

# RecordBatch NAME SCALE OUTPUT ARGS...: a batch case writing OUTPUT (a path in
# the scratch folder); keeps what it wrote, or notes that it wrote nothing.
RecordBatch() {
    local name=$1 scale=$2 output=$3
    shift 3
    rm -f "$Work/$output"
    Record "$name" batch "$@" --scale "$scale" -o "$output"
    local written="$Work/$output" kept="$OutDir/$name.out.${output##*.}"
    if [[ ! -e $written ]]; then
        echo "--- no output file" >>"$OutDir/$name.txt"
        return
    fi
    cp "$written" "$kept"
    local kind
    kind=$(StatKind "$written")
    if [[ -n $kind ]]; then
        NormaliseStatFile "$kept"
        Record "$name.readback" batch "$output" --scale "$scale" --input-format "$kind"
    fi
    rm -f "$written"
}

# --- cases -------------------------------------------------------------------

RecordUsage() {
    Record usage/help --help
    Record usage/help-short -h
    Record usage/version --version
    Record usage/no-arguments
    Record usage/unknown-command bogus
    for command in report table batch; do
        Record "usage/$command-help" "$command" --help
    done
    Record usage/report-unknown-scale report --scale nope --scores 1,1
    Record usage/report-scale-case report --scale DASS21 --scores 1,2,3
    Record usage/report-missing-scale report --scores 1,1
    Record usage/report-missing-scores report --scale sad
    Record usage/report-bad-level report --scale sad --scores 1,1 --level 80
    Record usage/report-bad-method report --scale sad --scores 1,1 --method exact
    Record usage/report-bad-gender report --scale hads --scores 1,1 --gender x
    Record usage/report-bad-format report --scale sad --scores 1,1 --format csv
    Record usage/report-list-and-suppress report --scale sad --scores 1,1 --list --suppress
    Record usage/report-too-few-scores report --scale dass21 --scores 1,1
    Record usage/report-too-many-scores report --scale sad --scores 1,1,1
    Record usage/report-unknown-option report --scale sad --scores 1,1 --colour
    Record usage/table-missing-scale table
    Record usage/table-bad-level table --scale sad --level 99
    Record usage/table-bad-format table --scale sad --format xml
    Record usage/batch-missing-input batch --scale sad
    Record usage/batch-bad-input-format batch x.csv --scale sad --input-format xls
    Record usage/batch-bad-output-format batch x.csv --scale sad --output-format por
}

# Fields of a scale: the number of scores, their lowest and highest value.
ScaleFields() {
    case $1 in
    dass) echo "3 0 42" ;;
    dass21) echo "3 0 21" ;;
    panas) echo "2 10 50" ;;
    *) echo "2 0 21" ;;
    esac
}

# ScoreSets SCALE: prints "name scores" lines, the score sets of each scale.
ScoreSets() {
    local count low high
    read -r count low high <<<"$(ScaleFields "$1")"
    if [[ $count -eq 3 ]]; then
        echo "full 12,9,20"
        echo "one-blank 12,,20"
        echo "all-blank ,,"
        echo "out-of-range 12,$((high + 1)),20"
        echo "negative -1,9,20"
        echo "fractional 10.7,9,20"
        echo "parse-error 4x,9,20"
        echo "lowest $low,$low,$low"
        echo "highest $high,$high,$high"
    else
        echo "full 17,14"
        echo "one-blank ,14"
        echo "all-blank ,"
        echo "out-of-range 17,$((high + 1))"
        echo "below-range $((low - 1)),14"
        echo "fractional 10.7,14"
        echo "parse-error 4x,14"
        echo "lowest $low,$low"
        echo "highest $high,$high"
    fi
}

# The scales of the report and the table, with the HADS per gender: a name
# for the cases, then the arguments (--scale first).
ScaleChoices() {
    echo "dass --scale dass"
    echo "dass21 --scale dass21"
    echo "hads-female --scale hads --gender female"
    echo "hads-male --scale hads --gender m"
    echo "hads-nogender --scale hads"
    echo "panas --scale panas"
    echo "sad --scale sad"
}

RecordReportMatrix() {
    local choice name args set scores method level summary format
    while read -r name choice; do
        read -ra args <<<"$choice"
        local scale=${args[1]}
        while read -r set scores; do
            # Every option combination for the full set, three for the others.
            if [[ $set == full ]]; then
                for method in "${Methods[@]}"; do
                    for level in "${Levels[@]}"; do
                        for summary in list suppress; do
                            for format in text json; do
                                Record "report/$name/$set--$method-$level-$summary-$format" report "${args[@]}" \
                                    --scores "$scores" --method "$method" --level "$level" "--$summary" \
                                    --format "$format"
                            done
                        done
                    done
                done
            else
                Record "report/$name/$set--default-text" report "${args[@]}" --scores "$scores"
                Record "report/$name/$set--default-json" report "${args[@]}" --scores "$scores" --format json
                Record "report/$name/$set--midp-90-suppress-text" report "${args[@]}" --scores "$scores" \
                    --method midp --level 90 --suppress
            fi
        done < <(ScoreSets "$scale")
    done < <(ScaleChoices)
}

RecordReportDetails() {
    Record report/notes/two-lines report --scale dass --scores 10,10,10 --notes $'first line\nsecond line'
    Record report/notes/crlf-and-cr report --scale sad --scores 1,2 --notes $'a\r\nb\rc\n\nd'
    Record report/notes/long-line report --scale dass21 --scores 12,,20 --suppress \
        --notes "$(printf 'word %.0s' {1..40})"
    Record report/notes/empty report --scale panas --scores 20,30 --notes ''
    Record report/notes/non-ascii report --scale hads --gender f --scores 7,9 --notes 'Müller, 2nd visit'
    Record report/notes/json report --scale hads --gender f --scores 7,9 --notes 'with notes' --format json
    Record report/notes/with-error report --scale sad --scores 30,1 --notes 'rejected'
    Record report/gender/upper-female report --scale hads --gender FEMALE --scores 7,9
    Record report/gender/f report --scale hads --gender f --scores 7,9 --format json
    Record report/gender/Male report --scale hads --gender Male --scores 7,9 --format json
    Record report/gender/ignored-for-dass report --scale dass --gender m --scores 1,2,3
    Record report/scores/blanks-around report --scale sad --scores ' 5 , 6 '
    Record report/scores/leading-zeros report --scale sad --scores 007,06
    Record report/scores/decimal-zeros report --scale sad --scores 5.0,6.00
    Record report/scores/comma-fraction report --scale sad --scores '5,5'
    Record report/scores/exponent report --scale sad --scores 1e1,2
    Record report/scores/plus-sign report --scale sad --scores +5,6
    Record report/scores/half report --scale panas --scores 20.5,30.49 --format json
    Record report/method-case report --scale sad --scores 1,2 --method MidP --level 90
    Record report/list-explicit report --scale sad --scores 1,2 --list
}

# CompileLocale NAME SOURCE: compiles a locale into the scratch folder.
CompileLocale() {
    mkdir -p "$Work/locales"
    localedef -i "$2" -f UTF-8 "$Work/locales/$1" >/dev/null 2>&1
}

RecordLocales() {
    local name source
    for name in de_DE.UTF-8:de_DE ps_AF.UTF-8:ps_AF; do
        source=${name#*:}
        name=${name%%:*}
        if ! CompileLocale "$name" "$source"; then
            echo "locale $name could not be compiled: cases skipped" >"$OutDir/locale-$source.txt"
            continue
        fi
        CaseEnv=(LOCPATH="$Work/locales" LC_ALL="$name")
        Record "locale-$source/report-dass21" report --scale dass21 --scores 12,,20
        Record "locale-$source/report-hads-notes" report --scale hads --gender m --scores 7,9 --notes 'x'
        Record "locale-$source/report-json" report --scale sad --scores 1,2 --format json
        Record "locale-$source/report-point-fraction" report --scale sad --scores 10.7,2
        Record "locale-$source/report-comma-fraction" report --scale sad --scores '10,7,2'
        Record "locale-$source/report-range-error" report --scale sad --scores 30,2
        Record "locale-$source/table-text" table --scale sad --method classical
        Record "locale-$source/table-csv" table --scale sad --format csv
        Record "locale-$source/table-json" table --scale panas --format json
        Record "locale-$source/batch" batch fixtures/sad_study.csv --scale sad
        CaseEnv=()
    done
}

RecordTables() {
    local name choice args method level format
    while read -r name choice; do
        read -ra args <<<"$choice"
        for method in "${Methods[@]}"; do
            for level in "${Levels[@]}"; do
                for format in text csv json; do
                    Record "table/$name/$method-$level-$format" table "${args[@]}" \
                        --method "$method" --level "$level" --format "$format"
                done
            done
        done
    done < <(ScaleChoices)
    Record table/panas-gender-ignored table --scale panas --gender f
}

RecordBatches() {
    local scale method level study
    for scale in "${Scales[@]}"; do
        study=fixtures/${scale}_study.csv
        Record "batch/$scale/csv-to-stdout" batch "$study" --scale "$scale"
        for method in "${Methods[@]}"; do
            for level in "${Levels[@]}"; do
                RecordBatch "batch/$scale/csv-$method-$level" "$scale" out/scored.csv "$study" \
                    --method "$method" --level "$level"
            done
        done
        RecordBatch "batch/$scale/csv-to-sav" "$scale" out/scored.sav "$study"
        RecordBatch "batch/$scale/csv-to-dta" "$scale" out/scored.dta "$study" --method midp --level 90
        RecordBatch "batch/$scale/sav-to-csv" "$scale" out/scored.csv "fixtures/${scale}_study.sav"
        RecordBatch "batch/$scale/dta-to-csv" "$scale" out/scored.csv "fixtures/${scale}_study.dta" \
            --method classical
        RecordBatch "batch/$scale/sav-to-sav" "$scale" out/scored.sav "fixtures/${scale}_study.sav"
    done
}

RecordBatchDetails() {
    RunCase batch/stdin-to-stdout "$Fixtures/sad_study.csv" batch - --scale sad
    RunCase batch/stdin-to-dash "$Fixtures/panas_study.csv" batch - --scale panas -o - --method midp
    RunCase batch/stdin-as-sav "$Fixtures/sad_study.sav" batch - --scale sad --input-format sav
    RecordBatch batch/output-format-over-extension sad out/scored.txt fixtures/sad_study.csv \
        --output-format csv
    RecordBatch batch/dta-by-output-format sad out/scored.bin fixtures/sad_study.csv --output-format dta
    RecordBatch batch/input-format-over-extension sad out/scored.csv fixtures/sad_study.dta \
        --input-format dta
    RecordBatch batch/csv-read-as-sav sad out/scored.csv fixtures/sad_study.csv --input-format sav
    RecordBatch batch/sav-to-dta hads out/scored.dta fixtures/hads_study.sav
    RecordBatch batch/bad-column-name-to-sav hads out/scored.sav fixtures/bad_name_study.csv
    RecordBatch batch/bad-column-name-to-dta hads out/scored.dta fixtures/bad_name_study.csv
    RecordBatch batch/bad-column-name-to-csv hads out/scored.csv fixtures/bad_name_study.csv
    RecordBatch batch/missing-column hads out/scored.csv fixtures/missing_column_study.csv
    RecordBatch batch/malformed hads out/scored.csv fixtures/malformed_study.csv
    RecordBatch batch/header-only hads out/scored.csv fixtures/header_only_study.csv
    RecordBatch batch/header-only-to-sav hads out/scored.sav fixtures/header_only_study.csv
    RecordBatch batch/empty-file hads out/scored.csv fixtures/empty_study.csv
    RecordBatch batch/no-such-input sad out/scored.csv fixtures/no_such_study.csv
    RecordBatch batch/no-such-output-folder sad missing/scored.csv fixtures/sad_study.csv
    RecordBatch batch/wrong-scale-columns panas out/scored.csv fixtures/sad_study.csv
}

# --- main --------------------------------------------------------------------

Prepare() {
    rm -rf "$OutDir"
    mkdir -p "$OutDir" "$Work/bin" "$Work/out"
    ln -s "$Tool" "$Work/bin/varnel-score"
    cp -r "$Fixtures" "$Work/fixtures"
    chmod -R u+w "$Work/fixtures"
}

Prepare
RecordUsage
RecordReportMatrix
RecordReportDetails
RecordLocales
RecordTables
RecordBatches
RecordBatchDetails
echo "$(find "$OutDir" -type f | wc -l) files in $OutDir"
