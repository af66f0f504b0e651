#!/bin/sh
# Peak memory (resident set, /usr/bin/time) of varnel-score batch on a CSV of
# 1,000,000 DASS-21 rows against --threads, and what each thread adds: the
# README's figure.
# Usage: BatchMemoryPerThread.sh VARNEL_SCORE [THREADS...]
set -eu
tool=$1
shift
[ $# -gt 0 ] || set -- 1 2 4 8 16
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { srand(3); print "id,depression,anxiety,stress";
             for (i = 0; i < 1000000; i++) printf "%d,%d,%d,%d\n", i, int(rand() * 22), int(rand() * 22), int(rand() * 22) }' \
    >"$work/study.csv"
echo "threads  peak_kb  seconds"
for threads in "$@"; do
    /usr/bin/time -f "%M %e" -o "$work/time" \
        "$tool" batch "$work/study.csv" --scale dass21 --threads "$threads" -q -o "$work/scored.csv"
    read -r peak seconds <"$work/time"
    printf '%7d  %7d  %7s\n' "$threads" "$peak" "$seconds"
    echo "$threads $peak" >>"$work/peaks"
done
# Least squares slope of peak against threads.
awk '{ n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
     END { if (n > 1) printf "per thread: %.1f MB \n",
                            (n * sxy - sx * sy) / (n * sxx - sx * sx) / 1024 }' "$work/peaks"
