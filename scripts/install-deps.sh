#!/usr/bin/env bash
# Installs the Debian packages that raeval needs, when any is missing.
#   install-deps.sh [build] [PACKAGE...]   what building needs: g++, cmake, ninja-build, libedit-dev
#   install-deps.sh test [PACKAGE...]      that, and every tool that scripts/test.sh runs:
#                                          GoogleTest, clang with the sanitizer and fuzzer runtime
#                                          of its version, clang-format, clang-tidy, cppcheck,
#                                          sqlite3, python3, mandoc and git
# Further PACKAGE names are installed too. As root it runs apt-get; otherwise it runs it through
# sudo when there is sudo, and else names the missing packages and stops.
set -euo pipefail

packages=(g++ cmake ninja-build libedit-dev)
clang_runtime=0
case ${1:-build} in
    build) [ $# -eq 0 ] || shift ;;
    test)
        shift
        packages+=(libgtest-dev clang clang-format clang-tidy cppcheck sqlite3 python3 mandoc git)
        clang_runtime=1
        ;;
esac
packages+=("$@")

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "install-deps: not a Debian system; make sure these are installed: ${packages[*]}" >&2
    exit 0
fi

as_root=()
can_install=1
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
        as_root=(sudo)
    else
        can_install=0
    fi
fi
lists_updated=0

installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

update_lists() {
    [ $lists_updated -eq 0 ] && [ $can_install -eq 1 ] || return 0
    "${as_root[@]}" apt-get update
    lists_updated=1
}

install_missing() {
    local missing=() package
    for package in "$@"; do
        installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ $can_install -eq 0 ]; then
        echo "install-deps: missing packages: ${missing[*]}" >&2
        echo "install-deps: as root, run: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    update_lists
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

# Debian ships the sanitizer and fuzzer runtime of clang N apart, as libclang-rt-N-dev, from
# clang 13 on; before, clang's own dependencies hold it. The package is the one of the clang
# that is installed, if such a package exists.
install_clang_runtime() {
    local major package
    major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
    [ -n "$major" ] || return 0
    package=libclang-rt-$major-dev
    installed "$package" && return 0
    apt-cache show "$package" >/dev/null 2>&1 || update_lists
    if apt-cache show "$package" >/dev/null 2>&1; then
        install_missing "$package"
    fi
}

install_missing "${packages[@]}"
if [ $clang_runtime -eq 1 ]; then
    install_clang_runtime
fi
