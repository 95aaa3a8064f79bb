#!/usr/bin/env bash
# Times raeval side by side with the sqlite3 shell, DuckDB (in-memory, two threads, run from
# Node.js) and the floor (a program that only reads the input file and writes as many bytes as
# raeval's output holds), on the same generated data, as whole processes, and writes
# bench/RESULTS.md and bench/results.png.
#
#   bench/run.sh [--binary PATH] [--reference PATH] [--raeval-only] [--tsv FILE]
#                [--sizes "S M L"] [--large] [--rounds N] [--cpus LIST] [WORKLOAD ...]
#
# Workloads: select project union minus product selfjoin, and select, project, union, minus
# and selfjoin on records of three shapes that lead with columns of few values (see gen.py):
# WORKLOAD-repeat, WORKLOAD-text and WORKLOAD-wide (default: all). Sizes are row counts
# (default 10000 100000 1000000; the self-join uses a tenth of each); the shapes run at the
# sizes of a million rows or more only, and without sqlite3, whose times there take minutes
# and which no target names. --large adds 10 million rows for select, project, union, minus
# and the shapes: inputs of 300 to 700 MB, over 10 GB of disk while it runs, and an hour or
# more. --reference times another build of raeval beside the tools, as "reference", after
# checking that its output is byte for byte raeval's; --raeval-only times raeval and the
# reference alone. --cpus runs every timed tool under `taskset -c LIST` (say 2,3), so that a
# machine of more than two cores measures the two cores that the goals are set for, and the
# tools do not move to cores that other work leaves idle. WORKLOAD@ROWS runs a workload at that size only. Each case runs every tool once to check that their
# results agree (which warms the caches too), then times them in interleaved rounds: 10 up to
# 100k rows, 5 up to 1M, 3 beyond, or N each with --rounds. Without --binary, raeval is built
# optimised in build-bench. --tsv writes the measurements to FILE only, without touching
# RESULTS.md and the plot (for timing another build of raeval). Inputs are generated once under
# build-bench/bench-data and kept out of git; DuckDB is installed from npm into bench/node_modules.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

binary=""
reference=""
raeval_only=""
tsv_only=""
sizes="10000 100000 1000000"
large=""
fixed_rounds=""
cpus=""
workloads=()
while [ $# -gt 0 ]; do
    case $1 in
        --binary) binary=$(realpath "$2"); shift 2 ;;
        --reference) reference=$(realpath "$2"); shift 2 ;;
        --raeval-only) raeval_only=1; shift ;;
        --tsv) tsv_only=$(realpath -m "$2"); shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        --large) large=10000000; shift ;;
        --rounds) fixed_rounds=$2; shift 2 ;;
        --cpus) cpus=$2; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) workloads+=("$1"); shift ;;
    esac
done
pin=""
if [ -n "$cpus" ]; then
    command -v taskset >/dev/null || scripts/install-deps.sh util-linux
    taskset -c "$cpus" true || { echo "--cpus $cpus: taskset cannot use these cores" >&2; exit 2; }
    pin="taskset -c $cpus "
fi
if [ ${#workloads[@]} -eq 0 ]; then
    workloads=(select project union minus product selfjoin)
    for shape in repeat text wide; do
        workloads+=(select-$shape project-$shape union-$shape minus-$shape selfjoin-$shape)
    done
fi

scripts/install-deps.sh gnuplot-nox sqlite3 python3 time
command -v node >/dev/null || scripts/install-deps.sh nodejs npm
if [ ! -f bench/node_modules/.package-lock.json ] ||
    [ bench/package-lock.json -nt bench/node_modules/.package-lock.json ]; then
    (cd bench && npm ci --no-audit --no-fund)
fi

mkdir -p build-bench
if [ -z "$binary" ]; then
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-bench --target raeval
    binary=$root/build-bench/raeval
fi
floor=$root/build-bench/floor
cc -O2 -o "$floor" bench/floor.c
duckdb_run=$root/bench/duckdb-run.mjs

data=$root/build-bench/bench-data
mkdir -p "$data"
if [ -n "$large" ]; then
    free_kb=$(df -Pk "$data" | awk 'NR == 2 { print $4 }')
    [ "$free_kb" -ge $((16 * 1024 * 1024)) ] ||
        { echo "--large needs 16 GB free beside $data" >&2; exit 1; }
fi
load_at_start=$(cut -d' ' -f1 /proc/loadavg)
measurements=${tsv_only:-$data/results.tsv}
printf 'workload\trows\ttool\tmedian_s\tmax_rss_kb\tinput_bytes\toutput_bytes\ttimes_s\tload\n' \
    >"$measurements"

# The records of a result, unquoted, one per line: raeval's from its output's last table (table
# names hold parentheses, values of these workloads never do), the others' from their files.
raeval_result() {
    local header
    header=$(grep -n '(' output.txt | tail -n 1 | cut -d: -f1)
    tail -n +"$((header + 1))" output.txt | grep . | tr -d "'"
}

# raeval's whole output against sqlite3's (every table, in order), unless told that sqlite3 did
# not run, and its result against DuckDB's: in the same order where the SQL orders, else as the
# same multiset.
check_same_results() {
    if [ -z "${1:-}" ]; then
        diff -q <(grep -v '(' output.txt | grep . | tr -d "'") sqlite-output.txt >/dev/null ||
            { echo "raeval and sqlite3 disagree in $PWD" >&2; exit 1; }
    fi
    local order=(cat)
    grep -q 'ORDER BY' duckdb.sql || order=(sort)
    diff -q <(raeval_result | "${order[@]}") <(tr -d '"' <duckdb-result.csv | "${order[@]}") \
        >/dev/null || { echo "raeval and DuckDB disagree in $PWD" >&2; exit 1; }
}

# Times the tools in the current folder and appends their lines to the measurements, with the
# load average of the minute before and after, which tells how much other work shared the cores.
measure() {
    local workload=$1 rows=$2 rounds=$3 input_bytes=$4 output_bytes=$5 load
    shift 5
    load=$(cut -d' ' -f1 /proc/loadavg)
    local tools=()
    while [ $# -gt 0 ]; do
        tools+=("$1" "$pin$2")
        shift 2
    done
    python3 "$root/bench/measure.py" "$rounds" "${tools[@]}" |
        while IFS=$'\t' read -r tool seconds rss times; do
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$workload" "$rows" "$tool" "$seconds" \
                "$rss" "$input_bytes" "$output_bytes" "$times" \
                "$load-$(cut -d' ' -f1 /proc/loadavg)" >>"$measurements"
            printf '   %-9s %8.3f s  %8d kB\n' "$tool" "$seconds" "$rss"
        done
}

# What each tool costs before any data: raeval and the floor on the smallest example, the
# sqlite3 shell and DuckDB on one SELECT.
startup=$data/startup
mkdir -p "$startup"
cp examples/employees.txt "$startup/input.txt"
echo 'SELECT 1;' >"$startup/one.sql"
cd "$startup"
"$binary" input.txt output.txt
echo "== startup"
measure startup 0 "${fixed_rounds:-10}" "$(stat -c %s input.txt)" "$(stat -c %s output.txt)" \
    raeval "${binary@Q} input.txt output.txt" \
    sqlite3 "sqlite3 :memory: '.read one.sql'" \
    duckdb "node ${duckdb_run@Q} one.sql" \
    floor "${floor@Q} input.txt floor-output.txt $(stat -c %s output.txt)"
rm -f output.txt floor-output.txt
cd "$root"

for workload in "${workloads[@]}"; do
    workload_sizes=$sizes
    only_size=""
    if [[ $workload == *@* ]]; then
        only_size=${workload#*@}
        workload=${workload%@*}
    fi
    shaped=""
    case $workload in
        select | project | union | minus) [ -z "$large" ] || workload_sizes+=" $large" ;;
        *-*)
            shaped=1
            workload_sizes=""
            for size in $sizes $large; do
                [ "$size" -lt 1000000 ] || workload_sizes+=" $size"
            done
            ;;
    esac
    [ -z "$only_size" ] || workload_sizes=$only_size
    for size in $workload_sizes; do
        rows=$size
        [ "$workload" = selfjoin ] && rows=$((size / 10))
        case_dir=$data/$workload-$rows
        if [ ! -f "$case_dir/duckdb.sql" ]; then
            echo "== generating $workload, $rows rows"
            python3 bench/gen.py "$workload" "$rows" "$case_dir"
        fi
        cd "$case_dir"
        rounds=3
        [ "$size" -le 1000000 ] && rounds=5
        [ "$size" -le 100000 ] && rounds=10
        rounds=${fixed_rounds:-$rounds}
        input_bytes=$(stat -c %s input.txt)
        echo "== $workload, $rows rows ($input_bytes bytes of input, $rounds rounds)"
        "$binary" input.txt output.txt
        tools=(raeval "${binary@Q} input.txt output.txt")
        if [ -n "$reference" ]; then
            "$reference" input.txt reference-output.txt
            cmp output.txt reference-output.txt ||
                { echo "raeval and the reference differ in $PWD" >&2; exit 1; }
            tools+=(reference "${reference@Q} input.txt reference-output.txt")
        fi
        if [ -z "$raeval_only" ]; then
            if [ -z "$shaped" ]; then
                sqlite3 :memory: ".read run.sql"
                tools+=(sqlite3 "sqlite3 :memory: '.read run.sql'")
            fi
            node "$duckdb_run" duckdb.sql
            check_same_results "$shaped"
            tools+=(duckdb "node ${duckdb_run@Q} duckdb.sql"
                floor "${floor@Q} input.txt floor-output.txt $(stat -c %s output.txt)")
        fi
        output_bytes=$(stat -c %s output.txt)
        measure "$workload" "$rows" "$rounds" "$input_bytes" "$output_bytes" "${tools[@]}"
        rm -f output.txt reference-output.txt sqlite-output.txt duckdb-*.csv floor-output.txt
        cd "$root"
    done
done

what=""
if [ -z "$tsv_only" ] || [ -n "$reference" ]; then
    what="a raeval given with --binary"
    if [ "$binary" = "$root/build-bench/raeval" ]; then
        what="the sources of commit $(git log -1 --format=%h -- src CMakeLists.txt)"
        git diff --quiet HEAD -- src CMakeLists.txt || what+=" with changes to the sources"
    fi
    what+=", $(date +%Y-%m-%d), $(nproc) cores"
    [ -z "$cpus" ] || what+=", every tool pinned to cores $cpus"
    what+=", load average $load_at_start at the start"
    what+=" and $(cut -d' ' -f1 /proc/loadavg) at the end"
fi
if [ -n "$tsv_only" ]; then
    [ -z "$reference" ] || echo "Measured on $what." >"$tsv_only.note"
else
    python3 bench/report.py "$measurements" bench/baseline.tsv bench/RESULTS.md bench/results.png \
        "$what"
fi
