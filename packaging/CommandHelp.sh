#!/bin/sh
# Stands in for varnel-score when help2man reads its help: prints the program's
# own help, then that of every command, then its exit codes, so the manual page
# lists every option and cannot drift from --help.
set -eu
program=${VARNEL_SCORE:?path of the varnel-score program}
case "${1:-}" in
--version) exec "$program" --version ;;
esac
help=$("$program" --help)
# The exit codes close every help text; the page shows them once, at the end.
withoutExitCodes() { sed '/^Exit codes:/,$d'; }
echo "$help" | withoutExitCodes
for command in $(echo "$help" | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'); do
    echo
    echo "Command $command:"
    "$program" "$command" --help | sed -n '/^Usage:/,$p' | sed -e 's/^Usage: /  /' -e '/^Options:$/d' | withoutExitCodes
done
echo
echo "Exit status:"
echo "$help" | sed -n '/^Exit codes:/,$p' | sed 's/^Exit codes: //' | fmt -w 76 | sed 's/^/  /'
