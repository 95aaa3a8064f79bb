#!/usr/bin/env bash
# Installs what building needs (no test tool), builds raeval, runs it on an example and shows
# the output file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target raeval
example=${1:-examples/employees.txt}
build/raeval "$example" build/example-output.txt
cat build/example-output.txt
