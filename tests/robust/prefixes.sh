#!/usr/bin/env bash
# Cuts a small valid input, that uses every form, after every byte, and runs the program on
# each piece: every run must end in a result (exit code 0, silence) or in exactly one report
# (exit code 1), never in a crash, a hang or a sanitizer message.
source "$(dirname "$0")/common.sh"

full=$work/full.in
cat >"$full" <<'INPUT'
minus(union(A,project(select(product(rename(A,B(y,t)),A),AND(OR(EQ(x,y),NOT(LT(t,'b'))),GTE(y,-1))),x,s)),select(A,NEQ(s,'cd')))

A(x int, s char(3))
1, 'ab'
2, 'cd'

C(n int)
7
INPUT
size=$(wc -c <"$full")
name=piece
for ((length = 0; length <= size; ++length)); do
    head -c "$length" "$full" >"$work/$name.in"
    run "$name"
    case $status in
        0)
            [ -s "$work/$name.err" ] && fail "$length bytes: exit code 0 with output on standard error"
            [ -f "$work/$name.out" ] || fail "$length bytes: exit code 0 without an output file"
            ;;
        1)
            # Five labelled lines and an empty one, and nothing else.
            lines=$(wc -l <"$work/$name.err")
            if [ "$lines" -ne 6 ] || ! head -1 "$work/$name.err" | grep -qx 'Exception description:' ||
                ! sed -n 5p "$work/$name.err" | grep -q '^Message:'; then
                fail "$length bytes: not a single report: $(head -c 300 "$work/$name.err")"
            fi
            ;;
        *)
            fail "$length bytes: exit code $status: $(head -c 300 "$work/$name.err")"
            ;;
    esac
done
# The whole input is valid; so the loop above saw both outcomes.
[ "$status" -eq 0 ] || fail "the whole input does not run"
echo "$((size + 1)) pieces"
finish
