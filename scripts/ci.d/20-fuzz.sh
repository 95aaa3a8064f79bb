#!/usr/bin/env bash
# The fuzzer for a bounded time; any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/fuzz.sh 120
