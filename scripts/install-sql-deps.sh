#!/usr/bin/env bash
# Installs what tests/sql runs raeval's SQL scripts on, when any is missing: the sqlite3 shell,
# the PostgreSQL server and client, and Node.js with npm, which fetch DuckDB's package.
set -euo pipefail
packages=()
for package in sqlite3 postgresql; do
    dpkg -s "$package" >/dev/null 2>&1 || packages+=("$package")
done
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
[ ${#packages[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${packages[@]}"
