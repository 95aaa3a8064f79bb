#!/usr/bin/env bash
# Times the grading of a class of 200 answers to the pizza exercise of tests/grading, half of
# them wrong, against its reference in one run of --compare, as a whole process; prints the
# time, the summary line and the machine's load.
#
#   bench/grading.sh [--binary PATH] [--answers N] [--rounds N]
#
# The answers are copies of tests/grading/answers: the correct ones and the wrong ones by turns
# (none of those that cannot be evaluated), N of them (200 by default), each under a name of
# its own. With hyperfine the run is timed over N rounds (3 by default), otherwise once with
# date. Without --binary, raeval is built optimised in build-bench. The goal: at most 60 s.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

binary=""
count=200
rounds=3
while [ $# -gt 0 ]; do
    case $1 in
        --binary) binary=$2; shift 2 ;;
        --answers) count=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        *) echo "usage: bench/grading.sh [--binary PATH] [--answers N] [--rounds N]" >&2; exit 2 ;;
    esac
done
if [ -z "$binary" ]; then
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAEVAL_TESTS=OFF >/dev/null
    cmake --build build-bench -j2 --target raeval >/dev/null
    binary=$root/build-bench/raeval
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grading=$root/tests/grading
cp "$grading/reference.txt" "$grading/tables.txt" "$work"/
mkdir "$work/answers"
mapfile -t correct < <(ls "$grading"/answers/correct_*.txt)
mapfile -t wrong < <(ls "$grading"/answers/wrong_*.txt)
for ((i = 0; i < count; i++)); do
    if ((i % 2 == 0)); then
        source=${correct[$((i / 2 % ${#correct[@]}))]}
    else
        source=${wrong[$((i / 2 % ${#wrong[@]}))]}
    fi
    cp "$source" "$work/answers/$(printf '%03d' "$i")-$(basename "$source")"
done

cd "$work"
command=("$binary" --compare --tables tables.txt --counterexample found reference.txt answers/*.txt)
echo "load before: $(uptime)"
if command -v hyperfine >/dev/null; then
    hyperfine --runs "$rounds" -i --export-json timing.json "${command[*]} >/dev/null"
else
    start=$(date +%s.%N)
    "${command[@]}" >verdicts.txt || true
    end=$(date +%s.%N)
    echo "one run: $(echo "$end - $start" | bc) s (hyperfine not found: timed once with date)"
fi
"${command[@]}" >verdicts.txt || true
tail -n 1 verdicts.txt
echo "load after: $(uptime)"
