#!/usr/bin/env bash
# Lints the manual page with every linter found; exit code 77 (skipped) when there is none.
set -u
page=$1
ran=0
failed=0
if command -v mandoc >/dev/null; then
    ran=1
    if ! mandoc -T lint -W warning "$page"; then
        echo "FAIL: mandoc -T lint"
        failed=1
    fi
fi
if command -v groff >/dev/null; then
    ran=1
    messages=$(groff -ww -man -z "$page" 2>&1)
    if [ -n "$messages" ]; then
        echo "$messages"
        echo "FAIL: groff -ww"
        failed=1
    fi
fi
# What lintian runs on every manual page of a package.
if command -v man >/dev/null && man --help 2>&1 | grep -q -- --warnings; then
    ran=1
    messages=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$messages" ]; then
        echo "$messages"
        echo "FAIL: man --warnings"
        failed=1
    fi
fi
[ $ran -eq 1 ] || { echo "no man page linter found"; exit 77; }
exit $failed
