#!/bin/sh
# varnel-score under limits that refuse threads or memory: the same output
# with the threads it can start, exit code 3 with "out of memory while" where
# memory runs out, and never an abort or a temporary file left behind.
# Usage: ThreadLimitsTest.sh VARNEL_SCORE
set -u
tool=$1
# A sanitizer's build reserves terabytes of address space as it starts and
# needs threads and ptrace of its own: limits are the release build's to meet.
if ! prlimit --as=409600000 "$tool" --version >/dev/null 2>&1; then
    echo "skipped: this build cannot start under an address-space limit (a sanitizer's build)" >&2
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

awk 'BEGIN { srand(7); print "id,depression,anxiety,stress";
             for (i = 0; i < 200000; i++) printf "%d,%d,%d,%d\n", i, int(rand() * 22), int(rand() * 22), int(rand() * 22) }' \
    >"$work/study.csv"
"$tool" batch "$work/study.csv" --scale dass21 --threads 1 -q -o "$work/expected.csv" || fail "serial batch"
"$tool" table --scale dass --threads 1 >"$work/expected.txt" || fail "serial table"
mkdir "$work/out" && chmod 777 "$work/out"

# Runs the tool under a limit; the output goes to out/, which must then hold
# nothing but the output.
limited() {
    name=$1
    shift
    rm -f "$work/out/"* "$work/out/".out* 2>/dev/null
    "$@" >"$work/stdout" 2>"$work/stderr"
    code=$?
    leftover=$(ls -A "$work/out" | grep -v '^out\.csv$')
    [ -z "$leftover" ] || fail "$name: left $leftover"
    if grep -q -e 'terminate called' -e 'pure virtual' "$work/stderr"; then fail "$name: aborted"; fi
    return $code
}

# Root ignores a process limit: the runs that need one drop to nobody.
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
if as_nobody true 2>/dev/null; then
    for threads in "" "--threads 64"; do
        # shellcheck disable=SC2086 # $threads is a word or two, or none
        limited "nproc batch $threads" as_nobody prlimit --nproc=3 \
            "$tool" batch "$work/study.csv" --scale dass21 $threads -q -o "$work/out/out.csv" \
            || fail "nproc batch $threads: exit $code: $(cat "$work/stderr")"
        cmp -s "$work/out/out.csv" "$work/expected.csv" || fail "nproc batch $threads: output differs"
    done
else
    echo "skipped the process limit: cannot drop to nobody" >&2
fi

# 400 MB of address space hold a table and a batch with every thread asked.
for threads in "" "--threads 64"; do
    # shellcheck disable=SC2086
    limited "address space table $threads" prlimit --as=409600000 "$tool" table --scale dass $threads \
        || fail "address space table $threads: exit $code: $(cat "$work/stderr")"
    cmp -s "$work/stdout" "$work/expected.txt" || fail "address space table $threads: output differs"
    # shellcheck disable=SC2086
    limited "address space batch $threads" prlimit --as=409600000 \
        "$tool" batch "$work/study.csv" --scale dass21 $threads -q -o "$work/out/out.csv" \
        || fail "address space batch $threads: exit $code: $(cat "$work/stderr")"
    cmp -s "$work/out/out.csv" "$work/expected.csv" || fail "address space batch $threads: output differs"
done

# Far too little memory for a .dta of 1,000,000 rows, which is written whole:
# reported as such, with exit code 3, and no output left (not even the
# finished one).
awk 'BEGIN { srand(7); print "id,depression,anxiety,stress";
             for (i = 0; i < 1000000; i++) printf "%d,%d,%d,%d\n", i, int(rand() * 22), int(rand() * 22), int(rand() * 22) }' \
    >"$work/large.csv"
limited "no memory" prlimit --as=60000000 \
    "$tool" batch "$work/large.csv" --scale dass21 -q -o "$work/out/out.dta"
code=$?
[ "$code" -eq 3 ] || fail "no memory: exit $code, not 3"
grep -q '^varnel-score: out of memory while' "$work/stderr" || fail "no memory: said $(cat "$work/stderr")"

# 65,000 columns to a .dta: the library's own allocation fails, and that too
# is the machine's shortage, not the study's.
awk 'BEGIN { printf "depression,anxiety,stress"; for (i = 0; i < 65000; i++) printf ",c%d", i; print "";
             for (r = 0; r < 3; r++) { printf "5,5,5"; for (i = 0; i < 65000; i++) printf ",1"; print "" } }' \
    >"$work/wide.csv"
limited "no memory, wide" prlimit --as=400000000 \
    "$tool" batch "$work/wide.csv" --scale dass21 -q --dta-version 119 -o "$work/out/out.dta"
code=$?
[ "$code" -eq 3 ] || fail "no memory, wide: exit $code, not 3"
grep -q '^varnel-score: out of memory while' "$work/stderr" || fail "no memory, wide: said $(cat "$work/stderr")"

# One CPU in the affinity mask: the calling thread scores alone by default.
if command -v strace >/dev/null && command -v taskset >/dev/null; then
    count_threads() {
        taskset -c 0 strace -f -qq -e trace=clone,clone3 -o "$work/trace" \
            "$tool" batch "$work/study.csv" --scale dass21 -q "$@" -o "$work/out/out.csv"
        grep -c clone "$work/trace"
    }
    [ "$(count_threads)" -eq 0 ] || fail "taskset -c 0: the default started threads"
    [ "$(count_threads --threads 2)" -gt 0 ] || fail "taskset -c 0 --threads 2: no thread started"
fi

[ "$failures" -eq 0 ]
