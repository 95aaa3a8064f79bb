#!/usr/bin/env bash
# Times --why and --why-not against the plain run of the same input, as whole processes, on the
# benchmark's generated data: a selection over a table of ROWS records (gen.py's select) and a
# join of a table of ROWS records with a renamed copy of itself (gen.py's selfjoin, about one
# match per record). --why must take at most twice the plain run's time.
#
#   bench/why.sh [--binary PATH] [--rows N] [--rounds N]
#
# Defaults: raeval built optimised in build-bench, 1000000 rows, 5 rounds. --why asks about the
# middle record of the result; --why-not about a pattern that a selection drops (an employee of
# department 8) and one that the join drops (a = 0 paired with x = 1). Inputs are generated once
# under build-bench/bench-data, as bench/run.sh keeps them. Prints each median time, the peak
# memory, the ratio to the plain run and the load average.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

binary=""
rows=1000000
rounds=5
while [ $# -gt 0 ]; do
    case $1 in
        --binary) binary=$(realpath "$2"); shift 2 ;;
        --rows) rows=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done

scripts/install-deps.sh python3 time
if [ -z "$binary" ]; then
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-bench --target raeval
    binary=$root/build-bench/raeval
fi
data=$root/build-bench/bench-data
mkdir -p "$data"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# The middle record of the result that the plain run wrote to output.txt.
middle_record() {
    local header count
    header=$(grep -n '(' output.txt | tail -n 1 | cut -d: -f1)
    count=$(($(wc -l <output.txt) - header))
    [ "$count" -gt 0 ] || { echo "the result of $PWD is empty" >&2; exit 1; }
    sed -n "$((header + (count + 1) / 2))p" output.txt
}

# workload pattern
for case in "select _,_,8,_" "selfjoin 0,_,1,_"; do
    read -r workload pattern <<<"$case"
    dir=$data/$workload-$rows
    [ -f "$dir/input.txt" ] || python3 bench/gen.py "$workload" "$rows" "$dir"
    cd "$dir"
    "$binary" input.txt output.txt
    record=$(middle_record)
    "$binary" --why "$record" input.txt >/dev/null
    "$binary" --why-not "$pattern" input.txt >/dev/null
    echo "== $workload, $rows rows: --why \"$record\", --why-not \"$pattern\" ($rounds rounds)"
    python3 "$root/bench/measure.py" "$rounds" \
        plain "${binary@Q} input.txt output.txt" \
        why "${binary@Q} --why ${record@Q} input.txt" \
        why-not "${binary@Q} --why-not ${pattern@Q} input.txt" |
        awk -F'\t' '{ if ($1 == "plain") base = $2
                      printf "   %-8s %8.3f s  %8.1f MB  %5.2f x the plain run\n",
                             $1, $2, $3 / 1024, $2 / base }'
    rm -f output.txt
    cd "$root"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
