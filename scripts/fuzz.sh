#!/usr/bin/env bash
# Builds the libFuzzer target in build-fuzz and runs it for the given seconds (default 120).
# Seeds: every end-to-end case's input and the examples. The corpus grows in build-fuzz/corpus
# and is kept between runs; findings land in build-fuzz/findings/. Fails on any finding: a
# crash, a sanitizer report, a leak, a run slower than 5 s or more than 2 GB of memory.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRAEVAL_FUZZ=ON -DRAEVAL_TESTS=OFF >/dev/null
cmake --build "$build" --target raeval_fuzz -j 2

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/findings"
for file in tests/e2e/cases/*/input.txt examples/*.txt; do
    [ -f "$file" ] || continue
    cp "$file" "$seeds/$(printf '%s' "$file" | tr '/' '_')"
done

before=$(find "$build/findings" -type f | wc -l)
status=0
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/raeval_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -malloc_limit_mb=2048 -dict=fuzz/raeval.dict -artifact_prefix="$build/findings/" \
    -print_final_stats=1 "$build/corpus" "$seeds" || status=$?
after=$(find "$build/findings" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$after" -ne "$before" ]; then
    echo "fuzz: finding(s) in $build/findings/ (exit code $status)" >&2
    exit 1
fi
echo "fuzz: no finding in $seconds s"
