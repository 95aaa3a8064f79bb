#!/usr/bin/env bash
# Every option that raeval --help lists is documented in the manual page, and in the README or
# one of the documents beside it (docs/*.md): an option counts as documented where a code span
# names it, "`--name`" or "`--name VALUE`".
#   check_documented.sh <raeval> <raeval.1> <README.md> [DOCUMENT]...
set -u
raeval=$1
page=$2
shift 2
documents=("$@")
[ ${#documents[@]} -gt 0 ] || { echo "FAIL: no document to look in"; exit 1; }
for document in "${documents[@]}"; do
    [ -r "$document" ] || { echo "FAIL: cannot read $document"; exit 1; }
done
failed=0
options=$("$raeval" --help | grep -oE '^  --[a-z-]+' | sed 's/^  --//')
[ -n "$options" ] || { echo "FAIL: raeval --help lists no option"; exit 1; }
for option in $options; do
    # In the manual page an option heads its own paragraph: ".B \-\-name" or ".BI \-\-name ...".
    escaped=${option//-/\\\\-}
    if ! grep -qE "^\.BI? \\\\-\\\\-$escaped( |$)" "$page"; then
        echo "FAIL: the manual page has no paragraph for --$option"
        failed=1
    fi
    if ! grep -qE "\`--${option}[\` ]" "${documents[@]}"; then
        echo "FAIL: neither the README nor docs/ documents --$option"
        failed=1
    fi
done
exit $failed
