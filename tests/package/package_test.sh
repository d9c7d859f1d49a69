#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build tree and checks what a user gets from it: the files and where they
# go, the library dependencies found by dpkg-shlibdeps, a desktop entry and AppStream metadata that pass
# their validators, a menu start in the home folder, and an absinhib-batch that runs from the unpacked
# package and writes the same table as the build tree's.
#   package_test.sh BUILD_DIR CPACK BUILT_ABSINHIB_BATCH
set -euo pipefail

if (($# != 3)); then
    echo "usage: $0 BUILD_DIR CPACK BUILT_ABSINHIB_BATCH" >&2
    exit 2
fi
build=$1
cpack=$2
built_batch=$3

fail() {
    echo "package test: $*" >&2
    exit 1
}

for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || fail "$tool not found (scripts/deps installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/absinhib-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== cpack"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack failed (its output is above)"
fi
shopt -s nullglob
debs=("$work"/out/*.deb)
shopt -u nullglob
((${#debs[@]} == 1)) || fail "expected one .deb from cpack, found ${#debs[@]}: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb")"

echo "== control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == absinhib ]] || fail "Package is '$(field Package)', expected absinhib"
[[ $(field Section) == science ]] || fail "Section is '$(field Section)', expected science"
[[ -n $(field Maintainer) ]] || fail "no Maintainer field"
# A summary line and at least one line of long description below it.
(($(field Description | wc -l) > 1)) || fail "the Description has no long description: $(field Description)"
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libqt6widgets6; do
    # A whole package name in the comma-separated list, with or without a version.
    grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: '$depends'"
done

echo "== file list"
# Regular files only, as paths; the folders above them are left to dpkg.
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sort >"$work/files"
sort >"$work/expected" <<'EOF'
./usr/bin/absinhib
./usr/bin/absinhib-batch
./usr/share/absinhib/spectrum.txt
./usr/share/applications/absinhib.desktop
./usr/share/icons/hicolor/scalable/apps/absinhib.svg
./usr/share/man/man1/absinhib-batch.1.gz
./usr/share/metainfo/org.absinhib.Absinhib.metainfo.xml
EOF
if ! diff -u "$work/expected" "$work/files"; then
    fail "the package's files differ from the list expected (- expected, + in the package)"
fi

dpkg-deb -x "$deb" "$work/root"
root=$work/root
for program in absinhib absinhib-batch; do
    [[ -x $root/usr/bin/$program ]] || fail "usr/bin/$program is not executable"
done

echo "== validators"
desktop=$root/usr/share/applications/absinhib.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects absinhib.desktop"
# The whole unpacked tree: besides the metainfo file itself, its launchable must name a desktop entry
# that the package holds.
appstreamcli validate-tree --no-net "$root" ||
    fail "appstreamcli rejects the metainfo file or its desktop entry"

echo "== menu start"
# The window takes the current folder at start-up as its first folder. Started from the menu it must get
# the home folder whatever folder the launcher is in. Exec is run here as a launcher would, with a stand-in
# absinhib that records where it was started; Exec quotes its arguments as a shell's double quotes do.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ -n $exec_line ]] || fail "no Exec line in absinhib.desktop"
mkdir -p "$work/stand-in" "$work/home"
cat >"$work/stand-in/absinhib" <<EOF
#!/bin/sh
pwd -P >"$work/start-folder"
EOF
chmod +x "$work/stand-in/absinhib"
(cd / && HOME=$work/home PATH=$work/stand-in:$PATH eval "$exec_line") || fail "Exec failed: $exec_line"
[[ -f $work/start-folder ]] || fail "Exec did not start absinhib: $exec_line"
home_real=$(cd "$work/home" && pwd -P)
[[ $(<"$work/start-folder") == "$home_real" ]] ||
    fail "started from the menu, absinhib began in '$(<"$work/start-folder")', not the home folder"

echo "== man page"
man_text=$(gzip -dc "$root/usr/share/man/man1/absinhib-batch.1.gz")
version=$(field Version)
grep -q "^\.TH ABSINHIB-BATCH .*absinhib-batch $version" <<<"$man_text" ||
    fail "the man page has no title line for absinhib-batch $version"
grep -q 'decimal\\-mark' <<<"$man_text" || fail "the man page does not list the options of --help"

echo "== absinhib-batch from the package"
packaged_batch=$root/usr/bin/absinhib-batch
packaged_version=$("$packaged_batch" --version) || fail "usr/bin/absinhib-batch --version failed"
[[ $packaged_version == "absinhib-batch $version" ]] ||
    fail "usr/bin/absinhib-batch --version says '$packaged_version', the package is version $version"
sample=$root/usr/share/absinhib/spectrum.txt
"$packaged_batch" table "$sample" >"$work/packaged.tsv" || fail "usr/bin/absinhib-batch table failed"
"$built_batch" table "$sample" >"$work/built.tsv" || fail "the build tree's absinhib-batch table failed"
[[ -s $work/built.tsv ]] || fail "the build tree's absinhib-batch wrote an empty table"
cmp "$work/built.tsv" "$work/packaged.tsv" ||
    fail "the packaged absinhib-batch writes a table other than the build tree's"

echo "package test passed"
