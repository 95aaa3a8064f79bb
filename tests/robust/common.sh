# Helpers of the robustness scripts. Each script sources this file with the program as $1.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run NAME: runs the program on $work/NAME.in into $work/NAME.out, leaving the exit code in
# $status and standard error in $work/NAME.err. A run that takes longer than 60 s fails.
run() {
    rm -f "$work/$1.out"
    timeout 60 "$program" "$work/$1.in" "$work/$1.out" >"$work/$1.stdout" 2>"$work/$1.err"
    status=$?
}

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# report LINE MESSAGE: the one report that the program writes to standard error.
report() {
    printf 'Exception description:\nFile:\t\tQueryEvaluator\nFunction:\t\nLine:\t\t%s\nMessage:\t%s\n\n' \
        "$1" "$2"
}

# expect_report NAME LINE MESSAGE: the run ended with exit code 1 and exactly that report.
expect_report() {
    [ "$status" -eq 1 ] || fail "$1: exit code $status, expected 1"
    cmp -s <(report "$2" "$3") "$work/$1.err" || fail "$1: not the expected report: $(head -c 300 "$work/$1.err")"
}

# expect_output NAME FILE: the run succeeded silently and wrote FILE's content.
expect_output() {
    [ "$status" -eq 0 ] || fail "$1: exit code $status, expected 0: $(head -c 300 "$work/$1.err")"
    [ -s "$work/$1.err" ] && fail "$1: unexpected standard error: $(head -c 300 "$work/$1.err")"
    cmp -s "$2" "$work/$1.out" || fail "$1: output differs from the expected one"
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures failure(s)"
        exit 1
    fi
    echo "all passed"
}
