#!/usr/bin/env bash
# Fails when a command or an option that a program's own help names has no item in its manual
# page: every command of "tarnombi --help" must start an item of tarnombi.1, and every option of
# that help, of the commands' usage lines and of "tarnombi-emulator --help" must be named in an
# item of the program's page.
# Usage: check-manual-pages.sh TARNOMBI TARNOMBI-EMULATOR MAN-FOLDER
set -euo pipefail
tool=$1
emulator=$2
pages=$3
failures=0

# The words of the lines that start an item (the line after .TP or .TQ), without roff's markup:
# one item a line.
items() {
    awk 'previous ~ /^\.T[PQ]/ { print } { previous = $0 }' "$1" |
        sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\~/ /g' -e 's/^\.[A-Z]* *//' |
        tr -s ' ",=|[]' ' '
}

# Fails for each of the words given that is not a word of an item of the page.
expect_items() {
    local page=$1 what=$2 word
    shift 2
    local words
    words=" $(items "$page" | tr '\n' ' ') "
    for word in "$@"; do
        if [[ $words != *" $word "* ]]; then
            echo "$(basename "$page"): no item for the $what $word" >&2
            failures=$((failures + 1))
        fi
    done
}

help=$("$tool" --help)
mapfile -t commands < <(sed -n '/^Commands:/,/^$/p' <<<"$help" | awk '/^  [^ ]/ { print $1 }')
if [ "${#commands[@]}" -lt 5 ]; then
    echo "could not read the commands from tarnombi --help:" >&2
    echo "$help" >&2
    exit 1
fi

# A command with arguments prints its usage line when it gets none; that line also names the
# options that the summary leaves out.
usages=""
for command in "${commands[@]}"; do
    if sed -n "s/^  $command \([A-Z]\)/\1/p" <<<"$help" | grep -q .; then
        usages+=$("$tool" "$command" </dev/null 2>&1 || true)$'\n'
    fi
done
mapfile -t options < <(grep -o -- '--[a-z][a-z-]*' <<<"$help$usages" | sort -u)

# Each command starts an item of its own.
first_words=" $(items "$pages/tarnombi.1" | awk '{ print $1 }' | tr '\n' ' ') "
for command in "${commands[@]}"; do
    if [[ $first_words != *" $command "* ]]; then
        echo "tarnombi.1: no item for the command $command" >&2
        failures=$((failures + 1))
    fi
done
expect_items "$pages/tarnombi.1" option "${options[@]}"

mapfile -t emulator_options < <("$emulator" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
if [ "${#emulator_options[@]}" -lt 5 ]; then
    echo "could not read the options from tarnombi-emulator --help" >&2
    exit 1
fi
expect_items "$pages/tarnombi-emulator.1" option "${emulator_options[@]}"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "tarnombi.1 covers ${#commands[@]} commands and ${#options[@]} options;" \
    "tarnombi-emulator.1 covers ${#emulator_options[@]} options."
