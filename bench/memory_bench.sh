#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of every reader against the size of its input, for inputs of three shapes (bench/gen_shapes):
#   wide     one line of numbers, TAB between them (10 million fields in 160 MB);
#   rows     the program's own spectrum file, three columns, millions of lines;
#   columns  a series of spectra in columns, 300 lines of thousands of columns under a header of times.
# Each command reads each shape at each size (SIZES, default "10 40 160", in MB): the batch command's table,
# results, import, import --list, weighted (the file as the light source, and as the spectrum file under an
# LED), series (under an LED, and at one wavelength), and the Python module's import_spectra and
# read_spectrum. A command may refuse a shape (a table of one line): what it holds while it reads until it
# refuses is measured all the same, and its exit status shown. Peak resident memory from /usr/bin/time; each
# command runs under a limit of address space (CAP_MB, default 8000) so that a reader that runs away fails
# rather than the machine. Inputs are made in a temporary folder under TMPDIR (or /tmp) and removed after.
#   bench/memory_bench.sh BUILD_DIR   (a Release build with the benchmarks: BUILD_DIR/bench/gen_shapes)
#   SIZES="10 40" SHAPES=wide COMMANDS="import-list series-source" bench/memory_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/memory_bench.sh BUILD_DIR}" && pwd)
sizes=${SIZES:-10 40 160}
shapes=${SHAPES:-wide rows columns}
commands=${COMMANDS:-table results import import-list weighted-source weighted-table series-source series-at \
py-import py-read}
cap_mb=${CAP_MB:-8000}
batch="$build/batch/absinhib-batch"
python=/usr/bin/python3
led="$root/examples/led-450nm.txt"
sample="$root/examples/spectrum.txt"
work=$(mktemp -d "${TMPDIR:-/tmp}/absinhib-memory-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The command line of one case, for input file $2.
case_line() {
    local name=$1 file=$2 shape=$3
    # A series of one spectrum file has no labels to take the times from: its one series spectrum is at 60.
    local times=()
    [ "$shape" = rows ] && times=(--times 60)
    case $name in
    table) echo "$batch" table "$file" ;;
    results) echo "$batch" results --from 400 --to 500 --step 10 "$file" ;;
    import) echo "$batch" import "$file" ;;
    import-list) echo "$batch" import --list "$file" ;;
    weighted-source) echo "$batch" weighted --source "$file" "$sample" ;;
    weighted-table) echo "$batch" weighted --source "$led" "$file" ;;
    series-source) echo "$batch" series --source "$led" "${times[@]}" "$file" ;;
    series-at) echo "$batch" series --at 450 "${times[@]}" "$file" ;;
    py-import | py-read)
        local call=import_spectra
        [ "$name" = py-read ] && call=read_spectrum
        echo env PYTHONPATH="$build/python" "$python" -c \
            "'import absinhib, sys
try:
    absinhib.$call(sys.argv[1])
except absinhib.Error as e:
    sys.exit(1)'" "$file"
        ;;
    esac
}

# Runs a case; prints its peak resident memory in KiB and its exit status.
measure() {
    local line=$1 out="$work/time"
    local status=0
    (
        ulimit -v $((cap_mb * 1024))
        eval "/usr/bin/time -o '$out' -f %M $line" >/dev/null 2>"$work/stderr"
    ) || status=$?
    echo "$(tail -n 1 "$out") $status"
}

printf '%-16s %-8s %9s %9s %8s  %s\n' command shape input_MB peak_MB ratio status
for size in $sizes; do
    for shape in $shapes; do
        file="$work/$shape-$size.txt"
        "$build/bench/gen_shapes" "$shape" "$file" "$size"
        input_kb=$(($(stat -c %s "$file") / 1024))
        for name in $commands; do
            read -r peak_kb status < <(measure "$(case_line "$name" "$file" "$shape")")
            awk -v c="$name" -v s="$shape" -v i="$input_kb" -v p="$peak_kb" -v st="$status" 'BEGIN {
                printf "%-16s %-8s %9.1f %9.1f %8.2f  %s\n", c, s, i / 1024, p / 1024, p / i, st
            }'
        done
        rm -f "$file"
    done
done
