#!/usr/bin/env bash
# Drives the bash completion of tarnombi as bash does (COMP_WORDS, COMP_CWORD) for a table of
# command lines, in a folder of files of every kind, and checks what it offers. The commands it
# offers must be those of "tarnombi --help".
# Usage: completion-test.sh COMPLETION-FILE TARNOMBI
set -uo pipefail
completion=$1
tool=$(readlink -f "$2")

# shellcheck source=/dev/null
source "$completion" || exit 1
if [[ $(complete -p tarnombi) != "complete -F _tarnombi tarnombi" ]]; then
    echo "the file does not register _tarnombi for tarnombi: $(complete -p tarnombi 2>&1)" >&2
    exit 1
fi

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir sub
touch a.tolib b.toprog c.topreset d.syx e.X38200_all notes.txt UPPER.TOLIB "with space.tolib" sub/f.toprog

failures=0
total=0
# check EXPECTED WORD...: completes the last word of the command line WORD...; EXPECTED is what
# must be offered, separated by "|", in any order.
check() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _tarnombi 2>/dev/null
    # Compared as sets, in bash alone: a test of a few dozen lines need not start hundreds of processes.
    local -A wanted=() offered=()
    local word same=1
    local -a words
    IFS='|' read -ra words <<<"$expected"
    for word in "${words[@]}"; do
        wanted[$word]=1
    done
    for word in "${COMPREPLY[@]}"; do
        [[ -n ${offered[$word]:-} || -z ${wanted[$word]:-} ]] && same=0
        offered[$word]=1
    done
    [[ ${#offered[@]} -eq ${#wanted[@]} ]] || same=0
    total=$((total + 1))
    if [[ $same == 0 ]]; then
        echo "FAIL: $(printf '[%s] ' "$@")" >&2
        echo "  expected: $expected" >&2
        echo "  got:      $(IFS='|'; echo "${COMPREPLY[*]}")" >&2
        failures=$((failures + 1))
    fi
}

commands=$("$tool" --help | sed -n '/^Commands:/,/^$/p' | awk '/^  [^ ]/ { print $1 }' | paste -sd'|')
if [[ -z $commands ]]; then
    echo "could not read the commands from tarnombi --help" >&2
    exit 1
fi
readable="a.tolib|b.toprog|c.topreset|e.X38200_all|UPPER.TOLIB|with space.tolib|sub"
libraries="a.tolib|UPPER.TOLIB|with space.tolib|sub"
ports="--api|--in|--out"

# Commands and global options.
check "$commands|help" tarnombi ""
check "receive-library|receive-programs|receive-current" tarnombi rec
check "--lang|--verbose|--help|--version" tarnombi --
check "en|ja" tarnombi --lang ""
check "en|ja" tarnombi --lang = ""
check "--lang=ja" tarnombi --lang=j
check "info" tarnombi --lang ja in
check "info" tarnombi --lang = ja in
check "" tarnombi help ""
check "" tarnombi text ""

# Files by what each argument reads or writes.
check "$readable|d.syx" tarnombi info ""
check "$readable" tarnombi --lang en params ""
check "$readable" tarnombi write-library ""
check "$readable|d.syx" tarnombi convert ""
check "a.tolib|b.toprog|c.topreset|d.syx|UPPER.TOLIB|with space.tolib|sub" tarnombi convert e.X38200_all ""
check "$libraries" tarnombi receive-library ""
check "$libraries" tarnombi receive-programs --programs 1-3 ""
check "b.toprog|sub" tarnombi receive-current ""
check "$readable" tarnombi receive-programs out.tolib --into ""
check "sub/f.toprog" tarnombi send-current sub/
check "with space.tolib" tarnombi info w
check "sub" tarnombi info s
check "--api|--lang|--verbose" tarnombi ports ""

# Options of each command, and their values.
check "--tsv|--lang" tarnombi info a.tolib --
check "--program|--tsv|--lang" tarnombi params a.tolib ""
check "--program|--programs|--prefix|--name|--author|--data-id|--lang" tarnombi convert a.tolib --
check "" tarnombi find ""
check "$readable" tarnombi find "pad" ""
check "$readable" tarnombi duplicates a.tolib ""
check "$readable" tarnombi compare a.tolib 1 ""
check "" tarnombi compare a.tolib ""
check "a.tolib|b.toprog|c.topreset|UPPER.TOLIB|with space.tolib|sub" tarnombi rename ""
check "--program|--lang" tarnombi rename a.tolib --
check "a.tolib|b.toprog|c.topreset|UPPER.TOLIB|with space.tolib|sub" tarnombi set ""
check "--program|--dry-run|--lang" tarnombi set a.tolib --
check "" tarnombi set a.tolib --program 1 ""
check "--program|--dry-run|--lang" tarnombi set a.tolib cutoff = 100 --
check "--tsv|--lang" tarnombi find pad a.tolib --
check "--programs|--differing|--yes|--no-verify|$ports|--lang|--verbose" tarnombi write-programs a.tolib --programs 1,5-8 --
check "--yes|--no-verify|$ports|--lang|--verbose" tarnombi write-library a.tolib --
check "--continue|$ports|--lang|--verbose" tarnombi receive-library a.tolib --
check "--tsv|$ports|--lang|--verbose" tarnombi diff a.tolib --
check "--program|$ports|--lang|--verbose" tarnombi send-current --
check "--api|--lang|--verbose" tarnombi scan --
check "alsa|jack" tarnombi ports --api ""
check "jack" tarnombi receive-library --api j
check "" tarnombi params a.tolib --program ""
check "" tarnombi receive-programs --in ""

if [[ $failures -ne 0 ]]; then
    echo "$failures of $total completions were wrong" >&2
    exit 1
fi
echo "all $total completions as expected"
