#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy and cppcheck over src/; any finding fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-tidy

# The compile commands of a plain build; no precompiled header, so that the analysers read
# the sources as they are.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DRAEVAL_TESTS=OFF >/dev/null

echo "clang-tidy"
# WebBindings.cpp is built by emcc alone, against emscripten's headers, which this build lacks.
sources=$(find src -name '*.cpp' ! -name WebBindings.cpp | sort)
log=$build/clang-tidy.log
# shellcheck disable=SC2086
if ! clang-tidy -p "$build" --quiet $sources >"$log" 2>&1; then
    grep -v 'warnings generated' "$log"
    exit 1
fi

echo "cppcheck"
cppcheck --enable=warning,performance,portability --error-exitcode=1 --inline-suppr \
    --std=c++17 --language=c++ -I src --suppress=missingIncludeSystem --quiet src/
echo "static analysis: clean"
