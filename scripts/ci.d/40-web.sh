#!/usr/bin/env bash
# The playground page and --html reports: the engine built to WebAssembly and held against the
# native program under Node.js, then the page and reports in headless Chromium, driven by
# playwright-core (pinned in tests/web/package-lock.json). Installs what it needs. The
# screenshots are left in build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh build emscripten node-acorn chromium python3
# Node.js may come from elsewhere than Debian, with its own npm: only a missing one is installed.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    scripts/install-deps.sh build nodejs npm
fi

if [ ! -x build/raeval ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAEVAL_WERROR=ON >/dev/null
    cmake --build build --target raeval -j "$(nproc)"
fi
bash scripts/build-web.sh
(cd tests/web && npm ci --no-audit --no-fund)

echo "the engine against the program"
python3 tests/web/wasm_differential.py --raeval build/raeval --engine web/raeval.js \
    --seed 1 --count 200 --cases tests/e2e/cases --examples examples
echo "the page and the reports in chromium"
RAEVAL=build/raeval WEB=web OUT=build/web-test node --test tests/web/browser.test.mjs
