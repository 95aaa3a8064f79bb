#!/usr/bin/env bash
# Lexemes of 1 MB: names, quoted texts and numbers, in the query and in the tables, in results
# and in reports.
source "$(dirname "$0")/common.sh"

mb=1048576
name=N$(head -c $((mb - 1)) /dev/zero | tr '\0' 'n')
column=C$(head -c $((mb - 1)) /dev/zero | tr '\0' 'c')
text=$(head -c $mb /dev/zero | tr '\0' 't')
number=$(head -c $mb /dev/zero | tr '\0' '7')

# A table and a column with 1 MB names, projected.
query="project($name,$column)"
printf '%s\n\n%s(%s int)\n2\n1\n2\n' "$query" "$name" "$column" >"$work/names.in"
printf '%s\n\n%s(%s int)\n2\n1\n2\n\nproject(%s,%s)(%s int)\n1\n2\n' "$query" "$name" "$column" \
    "$name" "$column" "$column" >"$work/names.expected"
run names
expect_output names "$work/names.expected"

# A 1 MB name that no table has.
printf '%s\n\nT(x int)\n1\n' "$name" >"$work/no_table.in"
run no_table
expect_report no_table 230 "Table '$name' doesn't exist."

# A 1 MB text in a field and in a condition, matched.
query="select(T,EQ(s,'$text'))"
printf "%s\n\nT(s char(%d))\n'%s'\n'short'\n" "$query" $mb "$text" >"$work/text.in"
printf "%s\n\nT(s char(%d))\n'%s'\n'short'\n\n%s(s char(%d))\n'%s'\n" "$query" $mb "$text" \
    "$query" $mb "$text" >"$work/text.expected"
run text
expect_output text "$work/text.expected"

# A 1 MB text for a short field, and a 1 MB number for an int field.
printf "T\n\nT(s char(5))\n'%s'\n" "$text" >"$work/text_too_long.in"
run text_too_long
expect_report text_too_long 140 "Value '$text' doesn't fit into attribute 's'."
printf 'T\n\nT(x int)\n%s\n' "$number" >"$work/number_too_large.in"
run number_too_large
expect_report number_too_large 137 "Number '$number' is out of range."

# A quote that the end of the input cuts off is reported with its whole text, 1 MB of it.
printf "T\n\nT(s char(%d))\n'%s" $mb "$text" >"$work/open_quote.in"
run open_quote
expect_report open_quote 143 "Text '$text' is not closed on its line."
finish
