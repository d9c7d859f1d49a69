#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch command end to end, as processes, beside the plain awk script (bench/table.awk) in the same run:
#   - table and results of the 1,000,000-line generated file, and awk on the same file;
#   - 40 copies of the sample spectrum with -j 1 and -j 2, and 8 files of 100,000 lines;
#   - the peak memory of table, and of the window's open of the same file (open_bench).
# Each figure is the best of RUNS runs (default 3), wall time.
#   bench/batch_bench.sh BUILD_DIR        (a Release build with the benchmarks: BUILD_DIR/bench/gen_spectrum)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: bench/batch_bench.sh BUILD_DIR}
runs=${RUNS:-3}
batch="$build/batch/absinhib-batch"
work=$(mktemp -d "${TMPDIR:-/tmp}/absinhib-batch-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

big="${TMPDIR:-/tmp}/absinhib_bench_1000000.txt"
[ -f "$big" ] || "$build/bench/gen_spectrum" "$big" 1000000

# Best wall time in seconds of running "$@" $runs times, output to /dev/null.
best() {
    local fastest="" t
    for ((i = 0; i < runs; i++)); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
        if [ -z "$fastest" ] || awk -v t="$t" -v f="$fastest" 'BEGIN { exit !(t < f) }'; then
            fastest=$t
        fi
    done
    echo "$fastest"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

peak() { # peak resident memory in MiB
    /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.0f", $1 / 1024}'
}

echo "file: $big ($(wc -c <"$big") bytes), best of $runs"
awk_s=$(best awk -f "$root/bench/table.awk" "$big")
table_s=$(best "$batch" table "$big")
results_s=$(best "$batch" results "$big")
echo "awk script      ${awk_s} s   ($( (awk -W version 2>/dev/null || awk --version 2>/dev/null) | head -n 1))"
echo "table           ${table_s} s   $(ratio "$awk_s" "$table_s")x faster than awk"
echo "results         ${results_s} s   $(ratio "$awk_s" "$results_s")x faster than awk"

# One command takes a few tens of milliseconds here, so each figure is the time of 20 commands in a row.
twenty() { for ((r = 0; r < 20; r++)); do "$@"; done; }
for i in $(seq 1 40); do cp "$root/examples/spectrum.txt" "$work/s$i.txt"; done
j1=$(best twenty "$batch" table -j 1 -o "$work/out1" "$work"/s*.txt)
j2=$(best twenty "$batch" table -j 2 -o "$work/out2" "$work"/s*.txt)
echo "40 samples -j 1 ${j1} s for 20 commands"
echo "40 samples -j 2 ${j2} s for 20 commands   $(ratio "$j1" "$j2")x"
# More rows an input: the same, with the work of the rows outweighing the start and the file system.
head -n 100000 "$big" >"$work/tenth.txt"
for i in $(seq 1 8); do cp "$work/tenth.txt" "$work/m$i.txt"; done
m1=$(best "$batch" table -j 1 -o "$work/outm1" "$work"/m*.txt)
m2=$(best "$batch" table -j 2 -o "$work/outm2" "$work"/m*.txt)
echo "8 x 100,000 lines -j 1 ${m1} s"
echo "8 x 100,000 lines -j 2 ${m2} s   $(ratio "$m1" "$m2")x"
t1=$(best "$batch" table -j 1 "$big")
echo "table -j 1      ${t1} s   (one input on one thread; the default uses every core)"

echo "peak memory     table $(peak "$batch" table "$big") MiB, window's open $(peak "$build/bench/open_bench" "$big") MiB"
