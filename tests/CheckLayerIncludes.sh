#!/bin/sh
# Layers point down: each folder of the sources includes only from itself and
# the layers below it, so nothing but the command-line tool reaches into
# src/cli and nothing in the core reaches a front end. Prints each include
# that breaks this and fails; run with the source tree's root as argument.
set -u
root=${1:-.}
status=0

check() {
    folder=$1
    allowed=$2
    [ -d "$root/$folder" ] || return 0
    grep -rnoE '#include "[A-Za-z]+/' "$root/$folder" --include='*.cpp' --include='*.hpp' --include='*.h' |
    while IFS= read -r hit; do
        layer=${hit##*#include \"}
        layer=${layer%/}
        case " $allowed " in
        *" $layer "*) ;;
        *) where=${hit#"$root"/}; echo "${where%%#include*} includes from $layer/, which $folder may not (only: $allowed)" ;;
        esac
    done
}

core="stats format engines norms scoring study"
report=$(
    check src/stats "stats"
    check src/format "format stats"
    check src/engines "engines stats"
    check src/norms "norms format stats"
    check src/scoring "scoring norms format engines stats"
    check src/study "$core"
    check src/files "files"
    check src/ui "ui files $core"
    check src/web "$core"
    check r/src "$core"
    check python/src/cpp "$core"
    check tests/web "$core"
    for area in stats format engines norms scoring; do check "tests/$area" "$core"; done
)
if [ -n "$report" ]; then
    echo "$report"
    status=1
fi
exit $status
