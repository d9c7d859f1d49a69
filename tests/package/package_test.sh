#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build tree and checks what a user gets from it: the files and where they
# go, the font and the library dependencies found by dpkg-shlibdeps, a desktop entry and AppStream metadata
# that pass their validators, the licence and release records (copyright file, changelog, metainfo) in step
# with the package, manual pages that man reads without a warning, a menu start in the home folder, an
# absinhib-batch that runs from the unpacked package and writes the same table as the build tree's, a
# Python module that Debian's python3 imports from the unpacked package and that gives the same table (and
# runs examples/python-session.py to its PNG), and a lintian run with no error, no warning and no hardening
# tag. A build configured with -DABSINHIB_PYTHON=OFF is checked without the module.
#   package_test.sh BUILD_DIR CPACK BUILT_ABSINHIB_BATCH
set -euo pipefail

if (($# != 3)); then
    echo "usage: $0 BUILD_DIR CPACK BUILT_ABSINHIB_BATCH" >&2
    exit 2
fi
build=$1
cpack=$2
built_batch=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
    echo "package test: $*" >&2
    exit 1
}

for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog desktop-file-validate appstreamcli man lintian; do
    command -v "$tool" >/dev/null || fail "$tool not found (scripts/deps installs it)"
done

# The module is built for Debian's own python3, and installed where it looks.
python=/usr/bin/python3
with_python=true
grep -q '^ABSINHIB_PYTHON:BOOL=OFF$' "$build/CMakeCache.txt" && with_python=false
if $with_python; then
    [[ -x $python ]] || fail "$python not found (scripts/deps installs python3-dev)"
    "$python" -c 'import numpy, matplotlib' 2>/dev/null ||
        fail "$python lacks numpy or matplotlib (scripts/deps installs python3-numpy python3-matplotlib)"
    python_dir=usr/lib/python3/dist-packages
    # absinhib.cpython-311-x86_64-linux-gnu.so: the interpreter's tag in the name.
    module_name=absinhib$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
    python_version=$("$python" -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1]}")')
    next_python_version=$("$python" -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1] + 1}")')
fi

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
# The font that the windows ask for, given in the build, and libraries found by dpkg-shlibdeps.
for dependency in fonts-ipafont-gothic libc6 libqt6widgets6; do
    # A whole package name in the comma-separated list, with or without a version.
    grep -Eq "(^|, )$dependency( |,|$)" <<<"$depends" || fail "Depends lacks $dependency: '$depends'"
done
if $with_python; then
    # An extension module serves the one Python minor version it was built for, and needs numpy.
    # Debian's numpy names its binary interface, which pybind11's access to numpy depends on.
    numpy_abi=()
    if [[ -f /usr/share/numpy3/versions ]]; then
        numpy_abi=("python3-numpy-abi$(sed -n 's/^abi \([0-9]*\)$/\1/p' /usr/share/numpy3/versions)")
    fi
    for dependency in "python3 (>= $python_version~)" "python3 (<< $next_python_version)" python3-numpy \
        "${numpy_abi[@]}"; do
        [[ ", $depends," == *", $dependency,"* || ", $depends," == *", $dependency ("* ]] ||
            fail "Depends lacks '$dependency': '$depends'"
    done
fi

echo "== file list"
# Regular files only, as paths; the folders above them are left to dpkg.
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sort >"$work/files"
sort >"$work/expected" <<'EOF'
./usr/bin/absinhib
./usr/bin/absinhib-batch
./usr/share/absinhib/led-365nm.txt
./usr/share/absinhib/led-450nm.txt
./usr/share/absinhib/series-kinetics.csv
./usr/share/absinhib/spectrum.txt
./usr/share/applications/absinhib.desktop
./usr/share/doc/absinhib/changelog.gz
./usr/share/doc/absinhib/copyright
./usr/share/icons/hicolor/scalable/apps/absinhib.svg
./usr/share/man/man1/absinhib-batch.1.gz
./usr/share/man/man1/absinhib.1.gz
./usr/share/metainfo/org.absinhib.Absinhib.metainfo.xml
./usr/share/mime/packages/absinhib.xml
EOF
if $with_python; then
    printf './%s\n' "$python_dir/$module_name" "$python_dir/absinhib.pyi" >>"$work/expected"
    sort -o "$work/expected" "$work/expected"
fi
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

echo "== licence and release records"
version=$(field Version)
copyright=$root/usr/share/doc/absinhib/copyright
format="Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
[[ $(head -n 1 "$copyright") == "$format" ]] ||
    fail "the copyright file does not start with the machine-readable format's Format line"
# Paragraphs are separated by empty lines. "Files: *" covers the whole source under GPL-3+, and every
# licence that a Files paragraph names has a stand-alone License paragraph with its text.
awk -v RS= -F '\n' '
    $1 ~ /^Files:/ {
        for (i = 2; i <= NF; i++) { if ($i ~ /^License: /) { license = substr($i, 10) } }
        used[license] = 1
        if ($1 == "Files: *") { starLicense = license }
    }
    $1 ~ /^License: / { defined[substr($1, 10)] = 1 }
    END {
        if (starLicense != "GPL-3+") { print "\"Files: *\" is not under GPL-3+"; bad = 1 }
        for (name in used) { if (!(name in defined)) { print "no License paragraph for " name; bad = 1 } }
        exit bad
    }' "$copyright" || fail "the copyright file is incomplete (above)"
grep -q '/usr/share/common-licenses/GPL-3"' "$copyright" ||
    fail "the copyright file does not point to /usr/share/common-licenses/GPL-3"

gzip -dc "$root/usr/share/doc/absinhib/changelog.gz" >"$work/changelog" || fail "changelog.gz is not gzip"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[[ $changelog_version == "$version" ]] ||
    fail "the changelog's latest entry is for $changelog_version, the package is version $version"
changelog_date=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)

metainfo=$root/usr/share/metainfo/org.absinhib.Absinhib.metainfo.xml
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "the metainfo's project_license is not GPL-3.0-or-later"
grep -Eq '<metadata_license>(FSFAP|CC0-1.0)</metadata_license>' "$metainfo" ||
    fail "the metainfo's metadata_license is not a permissive metadata licence"
# The newest release comes first.
release=$(grep -m 1 -o '<release [^>]*>' "$metainfo") || fail "the metainfo has no release"
[[ $release == *"version=\"$version\""* ]] ||
    fail "the metainfo's newest release is '$release', the package is version $version"
[[ $release == *"date=\"$changelog_date\""* ]] ||
    fail "the metainfo's newest release is '$release', the changelog's entry is of $changelog_date"

echo "== menu start"
# The window takes the current folder at start-up as its first folder. Started from the menu it must get
# the home folder whatever folder the launcher is in. Exec is run here as a launcher would, with a stand-in
# absinhib that records where it was started; Exec quotes its arguments as a shell's double quotes do.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ -n $exec_line ]] || fail "no Exec line in absinhib.desktop"
# The entry's string escapes ("\\" for a backslash) are undone before its quoting is read.
exec_line=${exec_line//\\\\/\\}
mkdir -p "$work/stand-in" "$work/home"
cat >"$work/stand-in/absinhib" <<EOF
#!/bin/sh
pwd -P >"$work/start-folder"
printf '%s\n' "\$#" "\$@" >"$work/arguments"
EOF
chmod +x "$work/stand-in/absinhib"
home_real=$(cd "$work/home" && pwd -P)
# Started from the menu %f stands for nothing; opened with a file it stands for the file's quoted path,
# which must reach absinhib as its one argument, blanks and dollar signs included.
opened='/tmp/a b$HOME.jdx'
for file in "" "\"${opened//\$/\\\$}\""; do
    rm -f "$work/start-folder" "$work/arguments"
    command=${exec_line/\%f/$file}
    (cd / && HOME=$work/home PATH=$work/stand-in:$PATH eval "$command") || fail "Exec failed: $command"
    [[ -f $work/start-folder ]] || fail "Exec did not start absinhib: $command"
    [[ $(<"$work/start-folder") == "$home_real" ]] ||
        fail "started by '$command', absinhib began in '$(<"$work/start-folder")', not the home folder"
    if [[ -z $file ]]; then expected=0; else expected=$(printf '1\n%s' "$opened"); fi
    [[ $(<"$work/arguments") == "$expected" ]] ||
        fail "started by '$command', absinhib was given '$(<"$work/arguments")'"
done

echo "== man pages"
for program in absinhib absinhib-batch; do
    page=$root/usr/share/man/man1/$program.1.gz
    man_text=$(gzip -dc "$page")
    grep -q "^\.TH ${program^^} .*\"$program $version\"" <<<"$man_text" ||
        fail "the man page of $program has no title line for $program $version"
    # Formatted as lintian does it: any message of man or groff counts.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
        fail "man cannot format the page of $program: $warnings"
    [[ -z $warnings ]] || fail "man warns about the page of $program: $warnings"
done
gzip -dc "$root/usr/share/man/man1/absinhib-batch.1.gz" >"$work/absinhib-batch.1"
grep -q 'decimal\\-mark' "$work/absinhib-batch.1" ||
    fail "the man page of absinhib-batch does not list the options of --help"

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
led=$root/usr/share/absinhib/led-365nm.txt
"$packaged_batch" weighted --source "$led" "$sample" >"$work/packaged-weighted.tsv" ||
    fail "usr/bin/absinhib-batch weighted with the packaged LED source failed"
"$built_batch" weighted --source "$led" "$sample" >"$work/built-weighted.tsv" ||
    fail "the build tree's absinhib-batch weighted with the packaged LED source failed"
cmp "$work/built-weighted.tsv" "$work/packaged-weighted.tsv" ||
    fail "the packaged absinhib-batch writes weighted figures other than the build tree's"
series=$root/usr/share/absinhib/series-kinetics.csv
"$packaged_batch" series --source "$led" "$series" >"$work/packaged-series.tsv" 2>/dev/null ||
    fail "usr/bin/absinhib-batch series on the packaged sample series failed"
[[ $(wc -l <"$work/packaged-series.tsv") -eq 11 ]] ||
    fail "the packaged sample series does not give a header and ten times"

if $with_python; then
    echo "== the Python module from the package"
    # Only the unpacked package's module may be found, not one in the build tree or the user's site.
    packaged_python() {
        PYTHONPATH=$root/$python_dir MPLCONFIGDIR=$work/matplotlib "$python" -s "$@"
    }
    module_file=$(packaged_python -c 'import absinhib; print(absinhib.__file__)') ||
        fail "$python cannot import absinhib from the package"
    [[ $module_file == "$root/$python_dir/$module_name" ]] ||
        fail "import absinhib found '$module_file', not the packaged $python_dir/$module_name"
    packaged_python -c 'import sys, absinhib
sys.stdout.buffer.write(absinhib.read_spectrum(sys.argv[1]).table().tsv())' "$sample" >"$work/python.tsv" ||
        fail "the packaged module's read_spectrum(...).table().tsv() failed"
    cmp "$work/built.tsv" "$work/python.tsv" ||
        fail "the packaged module's tsv() differs from the table of absinhib-batch table"
    session=$source_dir/examples/python-session.py
    packaged_python "$session" "$work/session.png" >"$work/session.log" 2>&1 || {
        cat "$work/session.log" >&2
        fail "examples/python-session.py failed with the packaged module (its output is above)"
    }
    [[ $(head -c 8 "$work/session.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
        fail "examples/python-session.py did not write a PNG"
fi

echo "== lintian"
# Informational tags are shown, not failed on, but for the hardening ones: the executables are built with
# the hardening flags of Debian's own packages, and a tag means that a build lost them. Settings of the user
# running the test are left out.
lintian --no-user-dirs --ignore-lintian-env --fail-on error,warning --display-info "$deb" |
    tee "$work/lintian.log" || fail "lintian reports errors or warnings (above)"
if grep -q ': hardening-' "$work/lintian.log"; then
    fail "the executables lack hardening (the hardening tags above)"
fi

echo "package test passed"
