#!/usr/bin/env bash
# The whole test suite: format check, an optimised build and a sanitizer build (ASan, UBSan,
# LSan) of everything with warnings as errors, each running every test, then the fuzzer for a
# bounded time and the static analysers. Stops at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/install-sql-deps.sh
jobs=$(nproc)

echo "== format"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== release build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAEVAL_WERROR=ON -DRAEVAL_TESTS=ON \
    >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The optimised build runs with a thread per core, the sanitizer build with one thread: the
# output must not depend on the number.
echo "== sanitizer build and tests (one thread)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRAEVAL_WERROR=ON \
    -DRAEVAL_SANITIZE=ON -DRAEVAL_TESTS=ON >/dev/null
cmake --build build-asan -j "$jobs"
RAEVAL_THREADS=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"

for step in scripts/ci.d/*.sh; do
    [ -e "$step" ] || continue
    echo "== $(basename "$step" .sh)"
    bash "$step"
done
echo "All checks passed."
