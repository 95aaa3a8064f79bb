#!/usr/bin/env bash
# Builds the engine for the playground page: web/raeval.js, the WebAssembly module inside its
# loader script (one file, so that the page also works from file://), with Debian's emscripten.
#   bash scripts/build-web.sh            installs emscripten and node-acorn when missing
# The build folder is build-web/; the page is web/index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build emscripten node-acorn

# emscripten's JavaScript optimizer loads acorn, which Debian installs among the shared Node.js
# modules, outside Node's own search path.
acorn=$(dpkg -L node-acorn | grep '/acorn/package.json$' | head -n 1)
export NODE_PATH=${acorn%/acorn/package.json}${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAEVAL_TESTS=OFF \
    -DRAEVAL_WERROR=ON >/dev/null
cmake --build build-web --target raeval_wasm -j "$(nproc)"
cp build-web/raeval-web.js web/raeval.js
echo "web/raeval.js: $(wc -c <web/raeval.js) bytes; open web/index.html"
