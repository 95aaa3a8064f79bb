#!/usr/bin/env bash
# Inputs that need more memory than the run may have: a huge char(N) record and a product
# larger than memory must end in the "Not enough memory." report, never in an abort, and the
# output file keeps what was written before. Memory stays bounded: a plain build runs under an
# address-space limit; under AddressSanitizer (whose shadow memory needs a vast address space)
# the allocator refuses single allocations above a limit instead, and returns null rather than
# dying where the program asks for that.
source "$(dirname "$0")/common.sh"

limit_mb=1024
if ASAN_OPTIONS=help=1 "$program" 2>&1 | grep -q AddressSanitizer; then
    sanitized=1
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1:max_allocation_size_mb=$limit_mb"
else
    sanitized=0
    ulimit -v $((limit_mb * 1024))
fi
no_memory="Not enough memory."

# The sanitizer warns on standard error about each refused allocation; the program's own
# report must follow, alone.
drop_warnings() {
    grep -v '^==[0-9]*==WARNING: AddressSanitizer failed to allocate' "$work/$1.err" >"$work/$1.tmp"
    mv "$work/$1.tmp" "$work/$1.err"
}

# A record of 2 GB where records keep their declared size, as the HTML report's run does:
# refused while the tables are read, with the report alone.
printf "T\n\nT(x int, s char(2000000000))\n1, 'a'\n" >"$work/char_record.in"
timeout 60 "$program" --html "$work/char_record.html" "$work/char_record.in" \
    >"$work/char_record.stdout" 2>"$work/char_record.err"
status=$?
drop_warnings char_record
expect_report char_record 20 "$no_memory"

# The same record where the tables are read, evaluated and printed: its field takes the bytes
# of the longest text loaded, not 2 GB, so it loads.
printf "T\n\nT(x int, s char(2000000000))\n1,'a'\n\nT(x int, s char(2000000000))\n1,'a'\n" \
    >"$work/char_fitted.expected"
cp "$work/char_record.in" "$work/char_fitted.in"
run char_fitted
expect_output char_fitted "$work/char_fitted.expected"

# The same column without a record needs no memory for it.
printf "T\n\nT(x int, s char(2000000000))\n" >"$work/char_no_record.in"
printf "T\n\nT(x int, s char(2000000000))\n\nT(x int, s char(2000000000))\n" \
    >"$work/char_no_record.expected"
run char_no_record
expect_output char_no_record "$work/char_no_record.expected"

# Two records of 64 MB fit; leading zeros in the length change nothing.
printf "T\n\nT(s char(067108864))\n'a'\nb\n" >"$work/char_fits.in"
printf "T\n\nT(s char(67108864))\n'a'\n'b'\n\nT(s char(67108864))\n'a'\n'b'\n" \
    >"$work/char_fits.expected"
run char_fits
expect_output char_fits "$work/char_fits.expected"

# A product of a million records with a thousand more: a billion records. The query and the
# tables are in the output file by then and stay there.
if [ "$sanitized" -eq 0 ]; then
    {
        printf 'product(product(T,T),T)\n\nT(x int)\n'
        seq 1000
    } >"$work/product.in"
    run product
    expect_report product 20 "$no_memory"
    {
        printf 'product(product(T,T),T)\n\nT(x int)\n'
        seq 1000
        printf '\n'
    } >"$work/product.expected"
    cmp -s "$work/product.expected" "$work/product.out" ||
        fail "product: the output file lost what was written before the failure"
else
    # The sanitizer's operator new dies instead of throwing; the fuzzer covers this path with
    # a bounded heap of its own.
    echo "product larger than memory: not run under AddressSanitizer"
fi
finish
