#!/bin/sh
# Installs into a staging folder and runs the installed programs from there:
# with the program folder read-only the data file goes to the user's own data
# folder, with it writable beside the program.
# Arguments: the build folder, the Compute test program to run beside them.
set -eu
build=$1
computeTest=$2

stage=$(mktemp -d)
trap 'chmod -R u+w "$stage"; rm -rf "$stage"' EXIT
chmod 755 "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
test -s "$stage/usr/share/varnel-prs/varnel-norms.schema.json"
bin=$stage/usr/bin
cp "$computeTest" "$bin/"
home=$stage/home
runtime=$stage/runtime
mkdir "$home" "$runtime"
chmod 700 "$runtime"

# Root writes into read-only folders, so root runs the programs as nobody.
asUser=""
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$home" "$runtime"
    asUser="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
run() {
    env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 $asUser "$@"
}

chmod a-w "$bin"
run "$bin/varnel-score" report --scale hads --gender f --scores 7,9 | grep -q 'HADS Depression'
# The window program starts and runs until stopped.
status=0
run timeout 3 "$bin/varnel-prs" || status=$?
if [ "$status" -ne 124 ]; then
    echo "varnel-prs ended on its own with status $status" >&2
    exit 1
fi
run env VARNEL_EXPECTED_DATA_FOLDER="$home/.local/share/varnel-prs" "$bin/$(basename "$computeTest")"

chmod u+w "$bin"
[ -z "$asUser" ] || chown nobody "$bin"
run env VARNEL_EXPECTED_DATA_FOLDER="$bin" "$bin/$(basename "$computeTest")"
echo "installed programs work from read-only and writable folders"
