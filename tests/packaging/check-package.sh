#!/usr/bin/env bash
# Checks a built Debian package: its files against package-files.txt, its fields, the programs
# and the bash completion run from the package's files, lintian (errors and warnings fail; its
# informational tags are shown), and the validators of the desktop entry and the AppStream
# metadata.
# Usage: check-package.sh PACKAGE.deb
set -euo pipefail
deb=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

step() { printf '\n== %s\n' "$*"; }

step "fields"
dpkg-deb --field "$deb"
version=$(dpkg-deb --field "$deb" Version)
depends=$(dpkg-deb --field "$deb" Depends)
for needed in fonts-liberation fonts-noto-cjk libc6 libstdc++6 librtmidi libjack libcurl libwebkit2gtk-4.0; do
    if [[ $depends != *"$needed"* ]]; then
        echo "Depends lacks $needed" >&2
        exit 1
    fi
done
[[ $(dpkg-deb --field "$deb" Recommends) == *zenity*xdg-utils* ]] || { echo "Recommends lacks zenity or xdg-utils" >&2; exit 1; }
[[ $(dpkg-deb --field "$deb" Suggests) == *jackd2* ]] || { echo "Suggests lacks jackd2" >&2; exit 1; }

step "files (against tests/packaging/package-files.txt)"
# Files and links, not folders; links shown as "NAME -> TARGET".
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +\./, ""); print }' | sort >"$root/files.txt"
cat "$root/files.txt"
if ! diff -u "$here/package-files.txt" "$root/files.txt"; then
    echo "The package's files differ from tests/packaging/package-files.txt (- expected, + found)." >&2
    exit 1
fi

step "the programs, from the package's files"
dpkg-deb -x "$deb" "$root/tree"
bin="$root/tree/usr/bin"
said=$("$bin/tarnombi" --version)
if [ "$said" != "tarnombi $version" ]; then
    echo "tarnombi --version says \"$said\", the package is $version" >&2
    exit 1
fi
echo "$said"
info=$("$bin/tarnombi" info "$source_dir/resources/embedded/FactoryPreset.topreset")
head -n 12 <<<"$info"
if ! grep -q '^FactoryPreset.topreset: .*300 programs$' <<<"$info" || [ "$(grep -c '^ *[0-9]\+  ' <<<"$info")" -ne 300 ]; then
    echo "tarnombi info did not show the factory preset's 300 programs" >&2
    exit 1
fi
"$bin/tarnombi-emulator" --help >/dev/null
bash "$here/completion-test.sh" "$root/tree/usr/share/bash-completion/completions/tarnombi" "$bin/tarnombi"

step "desktop-file-validate"
desktop-file-validate "$root/tree/usr/share/applications/tarnombi-librarian.desktop"
echo "tarnombi-librarian.desktop is valid"

step "appstreamcli validate --no-net"
appstreamcli validate --no-net "$root"/tree/usr/share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net "$root/tree"

step "lintian"
lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no errors or warnings"
echo
echo "The package $(basename "$deb") passed its checks."
