#!/usr/bin/env bash
# Installs raeval as a user would and runs the installed program on an example.
#   check_install.sh prefix <cmake> <build-dir> <example.txt>
#       cmake --install into a temporary prefix
#   check_install.sh deb <cpack> <build-dir> <example.txt>
#       cpack -G DEB, then the package unpacked with dpkg-deb -x
# Either way bin/raeval, share/man/man1/raeval.1 and the bash completion
# share/bash-completion/completions/raeval must be installed, and the program must write the
# example's .out file.
set -euo pipefail
mode=$1
tool=$2
build=$3
example=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $mode in
    prefix)
        "$tool" --install "$build" --prefix "$work/prefix" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
        root=$work/prefix
        ;;
    deb)
        "$tool" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/log" 2>&1 ||
            { cat "$work/log"; exit 1; }
        debs=("$work"/package/*.deb)
        if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
            echo "FAIL: expected one .deb, found: ${debs[*]}"
            exit 1
        fi
        for field in Package Version Architecture Maintainer Section Depends Description; do
            if [ -z "$(dpkg-deb -f "${debs[0]}" "$field")" ]; then
                echo "FAIL: the package has no $field field"
                exit 1
            fi
        done
        dpkg-deb -x "${debs[0]}" "$work/unpacked"
        root=$work/unpacked/usr
        ;;
    *)
        echo "unknown mode $mode" >&2
        exit 2
        ;;
esac

for file in bin/raeval share/man/man1/raeval.1 share/bash-completion/completions/raeval; do
    if [ ! -f "$root/$file" ]; then
        echo "FAIL: $file was not installed; installed files:"
        (cd "$work" && find . -type f | sort)
        exit 1
    fi
done
"$root/bin/raeval" "$example" "$work/output.txt"
if ! cmp -s "${example%.txt}.out" "$work/output.txt"; then
    echo "FAIL: the installed raeval wrote another output for $(basename "$example")"
    diff "${example%.txt}.out" "$work/output.txt" | head -40
    exit 1
fi
echo "installed raeval works ($mode)"
