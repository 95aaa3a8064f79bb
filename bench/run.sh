#!/usr/bin/env bash
# Times raeval against the sqlite3 shell on the same generated data, as whole processes, and
# writes bench/RESULTS.md and bench/results.png.
#
#   bench/run.sh [--binary PATH] [--tsv FILE] [--sizes "S M L"] [WORKLOAD ...]
#
# Workloads: select project union minus product selfjoin (default: all). Sizes are the three
# row counts (default 10000 100000 1000000; the self-join uses a tenth of each). Without
# --binary, raeval is built optimised in build-bench. --tsv writes the measurements to FILE
# only, without touching RESULTS.md and the plot (for timing another build of raeval).
# Inputs are generated once under build-bench/bench-data and kept out of git.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

binary=""
tsv_only=""
sizes="10000 100000 1000000"
workloads=()
while [ $# -gt 0 ]; do
    case $1 in
        --binary) binary=$(realpath "$2"); shift 2 ;;
        --tsv) tsv_only=$(realpath -m "$2"); shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        *) workloads+=("$1"); shift ;;
    esac
done
[ ${#workloads[@]} -gt 0 ] || workloads=(select project union minus product selfjoin)

scripts/install-deps.sh hyperfine gnuplot-nox time sqlite3 python3

if [ -z "$binary" ]; then
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-bench --target raeval
    binary=$root/build-bench/raeval
fi

data=$root/build-bench/bench-data
mkdir -p "$data"
measurements=${tsv_only:-$data/results.tsv}
printf 'workload\trows\ttool\tmedian_s\tmax_rss_kb\tinput_bytes\n' >"$measurements"

# Peak resident memory in kB of one run of the command, in the current folder.
peak_memory() {
    /usr/bin/time -v -o .time "$@" >/dev/null
    awk -F': ' '/Maximum resident set size/ { print $2 }' .time
}

# Median wall time in seconds; fewer runs for the slow sizes.
median_time() {
    local runs=$1
    shift
    hyperfine --shell=none --style=none --warmup 1 --runs "$runs" --export-json .hyperfine.json \
        "$*" >/dev/null
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' \
        .hyperfine.json
}

# The result's records in a common form: raeval's result table and sqlite3's last query, without
# quotes and headers. Table names hold parentheses, values of these workloads never do.
check_same_result() {
    diff -q <(grep -v '(' output.txt | grep . | tr -d "'") sqlite-output.txt >/dev/null ||
        { echo "raeval and sqlite3 disagree in $PWD" >&2; exit 1; }
}

for workload in "${workloads[@]}"; do
    for size in $sizes; do
        rows=$size
        [ "$workload" = selfjoin ] && rows=$((size / 10))
        case_dir=$data/$workload-$rows
        if [ ! -f "$case_dir/run.sql" ]; then
            python3 bench/gen.py "$workload" "$rows" "$case_dir"
        fi
        cd "$case_dir"
        runs=10
        [ "$size" -ge 1000000 ] && runs=3
        input_bytes=$(stat -c %s input.txt)
        echo "== $workload, $rows rows ($input_bytes bytes of input)"
        for tool in raeval sqlite3; do
            if [ $tool = raeval ]; then
                command=("$binary" input.txt output.txt)
            else
                command=(sqlite3 :memory: ".read run.sql")
            fi
            rss=$(peak_memory "${command[@]}")
            seconds=$(median_time "$runs" "${command[@]@Q}")
            printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$workload" "$rows" "$tool" "$seconds" "$rss" \
                "$input_bytes" >>"$measurements"
            printf '   %-8s %8.3f s  %8d kB\n' "$tool" "$seconds" "$rss"
        done
        check_same_result
        rm -f output.txt sqlite-output.txt .time .hyperfine.json
        cd "$root"
    done
done

if [ -z "$tsv_only" ]; then
    python3 bench/report.py "$measurements" bench/baseline.tsv bench/RESULTS.md bench/results.png
fi
