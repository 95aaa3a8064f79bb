#!/usr/bin/env bash
# A record of a char(N) about as large as a record may be, holding a short text. Memory that the
# system hands out is zero already: the pages that the texts do not reach are never written,
# neither to clear the record nor to print it, so a run holds a few megabytes where the record
# takes two gigabytes, on one thread and on two; and a field that its line leaves out still reads
# as 0 or as the empty text. What is bounded is memory, never time: the address space holds one
# record and a little more, and the resident set stays below kilobytes_bound.
source "$(dirname "$0")/common.sh"

kilobytes_bound=65536
if ASAN_OPTIONS=help=1 "$program" 2>&1 | grep -q AddressSanitizer; then
    # The sanitizer's shadow of a large block is written whole, and needs a vast address space.
    sanitized=1
else
    sanitized=0
    ulimit -v $(((2048 + 384) * 1024))
fi

# bounded_run NAME THREADS: as run, on that many threads; then the peak resident set of the run
# must stay within the bound.
bounded_run() {
    rm -f "$work/$1.out"
    local measured
    measured=$(python3 - "$program" "$2" "$work/$1" <<'EOF'
import resource
import subprocess
import sys

program, threads, name = sys.argv[1:]
with open(name + ".err", "wb") as errors:
    status = subprocess.run([program, "--threads", threads, name + ".in", name + ".out"],
                            stdout=subprocess.DEVNULL, stderr=errors, timeout=60).returncode
print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
EOF
    )
    status=${measured% *}
    local kilobytes=${measured#* }
    if [ "$sanitized" -eq 0 ] && [ "$kilobytes" -gt "$kilobytes_bound" ]; then
        fail "$1 on $2 thread(s): $kilobytes KB resident, more than $kilobytes_bound KB"
    fi
}

# One record of the largest char(N), echoed and printed as the result: its text is one byte.
printf "T\n\nT(s char(2147483646))\n'a'\n" >"$work/one.in"
printf "T\n\nT(s char(2147483646))\n'a'\n\nT(s char(2147483646))\n'a'\n" >"$work/one.expected"
# A record that leaves fields out, a large char(N) between two ints: they read as zeros, though
# nothing wrote them.
header="T(x int, s char(2147483000), y int)"
printf "T\n\n%s\n5\n" "$header" >"$work/missing.in"
printf "T\n\n%s\n5,'',0\n\n%s\n5,'',0\n" "$header" "$header" >"$work/missing.expected"

for name in one missing; do
    for threads in 1 2; do
        bounded_run "$name" "$threads"
        expect_output "$name" "$work/$name.expected"
    done
done
finish
