#!/usr/bin/env bash
# Configuring stops, naming the patch and the way out, when a JUCE patch does not apply to the
# installed modules; the option builds them unpatched with a warning.
# Usage: patches-fail-loudly.sh JUCE_MODULES_DIR SOURCE_DIR
set -uo pipefail
modules="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A copy of the files the patches change (the only ones configuring reads).
copy="$work/modules"
grep -h '^+++ b/' "$source_dir"/cmake/juce-patches/*.patch | sed 's|^+++ b/||; s|\t.*$||' | sort -u |
    while read -r path; do
        mkdir -p "$copy/$(dirname "$path")"
        cp "$modules/$path" "$copy/$path"
    done

configure() {
    rm -rf "$work/build"
    cmake -S "$source_dir/tests/jucepatches/configure-check" -B "$work/build" -DTARNOMBI_SOURCE_DIR="$source_dir" \
        -DJUCE_MODULES="$copy" "$@" >"$work/output" 2>&1
}

if ! configure; then
    fail "the patches do not apply to the installed JUCE"
    cat "$work/output" >&2
fi
grep -q "patches from cmake/juce-patches applied" "$work/output" || fail "no word of the patches applied"

# A JUCE whose lines around a change differ: the message loop's source, one context line changed.
sed -i 's|// implemented in platform-specific code|// implemented in the platform code|' \
    "$copy/juce_events/messages/juce_MessageManager.cpp"
if configure; then
    fail "configuring went on with a patch that does not apply"
fi
for expected in "does not apply" "04-modal-loops-sleep.patch" "TARNOMBI_UNPATCHED_JUCE=ON"; do
    grep -q -- "$expected" "$work/output" || fail "the message lacks \"$expected\""
done
[ -e "$work/build/juce_patched/juce_events/messages/juce_MessageManager.cpp" ] &&
    fail "a half-patched copy was left to compile"

# The option: configured, with the warning of what is lost.
if ! configure -DTARNOMBI_UNPATCHED_JUCE=ON; then
    fail "the unpatched build does not configure"
    cat "$work/output" >&2
fi
grep -q "compiled as installed" "$work/output" || fail "the unpatched build gives no warning"

[ "$failures" -eq 0 ] && echo "The patches apply, stop the build when they do not, and can be left out."
exit $((failures > 0))
