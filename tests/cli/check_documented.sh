#!/usr/bin/env bash
# Every option that raeval --help lists is documented in the manual page and in the README.
#   check_documented.sh <raeval> <raeval.1> <README.md>
set -u
raeval=$1
page=$2
readme=$3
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
    if ! grep -qE "\`--${option}[\` ]" "$readme"; then
        echo "FAIL: the README does not document --$option"
        failed=1
    fi
done
exit $failed
