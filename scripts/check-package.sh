#!/usr/bin/env bash
# Checks a built Quellin Debian package: the files it must hold, the menu entry
# and the AppStream metainfo under their validators, one version throughout,
# lintian without errors, and a packaged program that runs.
# Usage: scripts/check-package.sh build/quellin_<version>_amd64.deb
set -euo pipefail

deb=${1:?usage: check-package.sh PACKAGE.deb}
app_id=org.quellin.Quellin
# The programs the package must hold; every program in usr/bin needs a man page.
programs=(quellin quellin-desktop quellin-noise quellin-medium quellin-chart)
icon_sizes=(16 22 24 32 48 64 128 256)

failures=0
fail() {
    echo "check-package: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/quellin-package-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== contents of $deb"
dpkg-deb -c "$deb" | tee "$work/contents" | awk '{print $1, $6}'
# Paths as dpkg-deb lists them, without the leading "./" and a folder's trailing "/".
awk '{print $6}' "$work/contents" | sed -e 's|^\./||' -e 's|/$||' >"$work/paths"

expected=(
    usr/share/quellin/demo/Text_ins.txt
    usr/share/quellin/demo/input_app_2.txt
    usr/share/quellin/demo/output_app_11_dachx.txt
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    usr/share/doc/quellin/copyright
    usr/share/doc/quellin/changelog.gz
)
for program in "${programs[@]}"; do expected+=("usr/bin/$program"); done
for size in "${icon_sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"); done
for path in "${expected[@]}"; do
    grep -qxF "$path" "$work/paths" || fail "missing: $path"
done
while read -r path; do
    grep -qxF "usr/share/man/man1/${path#usr/bin/}.1.gz" "$work/paths" || fail "no man page for $path"
done < <(grep '^usr/bin/.' "$work/paths")

dpkg-deb -x "$deb" "$work/root"
root=$work/root

echo "== control fields"
dpkg-deb -f "$deb" Package Version Depends Recommends
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries come from dpkg-shlibdeps; the font from the package's own list.
for dependency in fonts-liberation2 libqt6widgets6 libc6; do
    [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "Depends lacks $dependency: $depends"
done

echo "== one version throughout: $version"
noise_version=$("$root/usr/bin/quellin-noise" --version) || fail "the packaged quellin-noise --version failed"
echo "$noise_version"
[ "$noise_version" = "quellin-noise $version" ] || fail "quellin-noise --version says \"$noise_version\""
changelog_version=$(zcat "$root/usr/share/doc/quellin/changelog.gz" 2>/dev/null |
    sed -n '1s/^quellin (\([^)]*\)).*/\1/p') || true
[ "$changelog_version" = "$version" ] || fail "changelog.gz starts with version \"$changelog_version\""
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo has no release $version"

echo "== the packaged noise calculation on the packaged demo workspace"
if cp -r "$root/usr/share/quellin/demo" "$work/demo"; then
    "$root/usr/bin/quellin-noise" "$work/demo" >/dev/null || fail "quellin-noise failed on the demo workspace"
else
    fail "no demo workspace to run quellin-noise on"
fi

validate() {
    local tool=$1
    shift
    if command -v "$tool" >/dev/null; then
        "$tool" "$@" || fail "$tool $* failed"
    else
        echo "($tool is not installed: not run)"
    fi
}
echo "== desktop-file-validate"
validate desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
echo "== appstreamcli validate"
validate appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
echo "== lintian"
# Errors fail the check; warnings and notes are shown for the reader.
validate lintian --fail-on error --display-info "$deb"

if ((failures)); then
    echo "check-package: $failures problem(s) in $deb" >&2
    exit 1
fi
echo "check-package: $deb is complete"
