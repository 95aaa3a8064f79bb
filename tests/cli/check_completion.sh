#!/usr/bin/env bash
# The bash completion, run as bash runs it: the words of a command line in, the offers out.
#   check_completion.sh <raeval> <raeval.bash>
# It must offer exactly the options and the --result and --dialect values that raeval --help
# lists, and respect the rule that options may follow file names but stop at "--".
set -u
export LC_ALL=C
raeval=$1
# shellcheck source=/dev/null
source "$2"
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch -- input.txt --trace

# Offers for the last word of the command line, sorted, on one line.
offers() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _raeval
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() { # expected words...
    local expected=$1 got
    shift
    got=$(offers "$@")
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$*' offered '$got', expected '$expected'"
        failed=1
    fi
}

help=$("$raeval" --help)
options=$(grep -oE '^  --[a-z-]+' <<<"$help" | tr -d ' ' | sort | tr '\n' ' ' | sed 's/ $//')
values_of() { # option: the values its help line lists after ": ", in their order
    grep -E "^  --$1 " <<<"$help" | sed -E 's/.*: //; s/ \(default\)//; s/,? or /, /' |
        tr -d ',' | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//'
}
[ -n "$options" ] || { echo "FAIL: raeval --help lists no option"; exit 1; }

expect "$options" raeval --
expect "$options" raeval --result csv --
expect "$(values_of result)" raeval --result ""
expect "$(values_of dialect)" raeval --sql --dialect ""
expect "json" raeval --result j
expect "markdown" raeval --result = m
expect "postgresql" raeval --dialect = p
expect "--shell --sql --sql-query-only --strict-columns" raeval --s
expect "--shell" raeval --sh
expect "--budget" raeval --compare --bu
expect "" raeval --threads ""
expect "" raeval --budget ""
expect "" raeval --why ""
expect "" raeval --why-not "'B"
expect "--why --why-not" raeval --wh
# The value of --why is no file name: the next word may still be an option.
expect "--tables --threads --trace" raeval --why "'Ann',1" --t
expect "--tables --threads --trace" raeval --why-not = _ --t
expect "input.txt" raeval --counterexample in
expect "input.txt" raeval --tables in
expect "input.txt" raeval --html in
expect "--tables --threads --trace" raeval --html out.html --t
expect "always auto never" raeval --explain = ""
expect "never" raeval --explain = n
# Options may follow file names; "--" ends them, and after it names starting with - are files.
expect "input.txt" raeval in
expect "$options" raeval input.txt --
expect "--tables --threads --trace" raeval - --t
expect "--tables --threads --trace" raeval --bag input.txt --t
expect "--trace" raeval -- --t
expect "--trace" raeval input.txt -- --t
expect "--tables --threads --trace" raeval --threads 2 --t
exit $failed
