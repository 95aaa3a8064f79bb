#!/usr/bin/env bash
# Builds raeval and runs it on an example, then shows the output file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target raeval
example=${1:-examples/employees.txt}
build/raeval "$example" build/example-output.txt
cat build/example-output.txt
