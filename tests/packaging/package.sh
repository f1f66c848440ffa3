#!/bin/bash
# The Debian package, as a technician's machine gets it: unpacked into a
# temporary folder, its files and fields checked, and its programs run
# against each other.
# usage: package.sh PACKAGE_DIR VERSION
set -u
package_dir=$1
version=$2

debs=("$package_dir"/tessel-suite_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    echo "FAIL: expected one tessel-suite package in $package_dir"
    exit 1
fi
deb=${debs[0]}
root=$(mktemp -d)
sim_pid=
cleanup()
{
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT

failures=0
fail()
{
    echo "FAIL: $*"
    failures=$((failures + 1))
}

dpkg-deb -x "$deb" "$root/files" || exit 1

# Exactly these files: no libraries, tests or benchmarks slip in.
expected="./usr/bin/tessel
./usr/bin/tessel-sim
./usr/bin/tessel-suite
./usr/share/applications/com.orvane.TesselSuite.desktop
./usr/share/bash-completion/completions/tessel
./usr/share/doc/tessel-suite/changelog.gz
./usr/share/doc/tessel-suite/copyright
./usr/share/icons/hicolor/scalable/apps/com.orvane.TesselSuite.svg
./usr/share/man/man1/tessel-sim.1.gz
./usr/share/man/man1/tessel-suite.1.gz
./usr/share/man/man1/tessel.1.gz
./usr/share/metainfo/com.orvane.TesselSuite.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
if [[ $files != "$expected" ]]; then
    fail "file list differs:"
    diff <(echo "$expected") <(echo "$files")
fi
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[[ $owners == "root/root" ]] || fail "files not owned by root: $owners"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tessel-suite ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), expected $version"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
for library in libc6 libqt6core6 libqt6serialport6 libqt6widgets6 libqt6svg6; do
    [[ $(field Depends) == *"$library"* ]] || fail "Depends lacks $library: $(field Depends)"
done
[[ $(field Description) == *"dialout group"* ]] || fail "Description does not name the dialout group"
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tessel-suite/changelog.gz | zcat | head -n 1)
[[ $entry == "tessel-suite ($version) "* ]] || fail "the changelog's last entry is not $version: $entry"

# The programs from the package, on the system's libraries, without a display.
bin=$root/files/usr/bin
export XDG_CONFIG_HOME=$root/config
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

out=$("$bin/tessel" --version) || fail "tessel --version failed"
[[ $out == "tessel $version" ]] || fail "tessel --version: $out"
out=$("$bin/tessel-suite" --version) || fail "tessel-suite --version failed"
[[ $out == "Orvane Controllers Suite $version" ]] || fail "tessel-suite --version: $out"
out=$("$bin/tessel-sim" --version) || fail "tessel-sim --version failed"
[[ $out == "tessel-sim $version" ]] || fail "tessel-sim --version: $out"

# Every command of the program is in its manual page.
for command in $("$bin/tessel" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\).*/\1/p'); do
    zcat "$root/files/usr/share/man/man1/tessel.1.gz" | grep -q "^\(\\\\fB\)\{0,1\}$command\b" ||
        fail "manual page of tessel lacks $command"
done

# The packaged command line identifies the packaged simulated controller.
exec {sim_out}< <(exec "$bin/tessel-sim" --model TesselC --unit 9 --die-with-parent)
sim_pid=$!
if ! read -r -t 30 -u "$sim_out" port; then
    fail "tessel-sim printed no port"
else
    out=$(timeout 60 "$bin/tessel" identify --port "$port" --json)
    rc=$?
    [[ $rc == 0 ]] || fail "tessel identify exit $rc"
    [[ $out == *'"model":"TesselC"'* && $out == *'"unit":9'* ]] || fail "tessel identify printed: $out"
fi

((failures == 0)) && echo "package $(basename "$deb") checked"
exit $((failures > 0))
