#!/bin/sh
# The sdist on its own: built from python/ as a release is, then installed
# offline, with Debian's build packages, into a fresh virtual environment
# outside the checkout, where the installed package must score studies as
# varnel-score batch does (the sdist's own test_batch.py).
# Environment: VARNEL_SCORE, the varnel-score to compare with; JOBS, compile jobs.
set -eu
package=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

quietly() {
    "$@" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
}

cd "$package"
quietly /usr/bin/python3 -m build --no-isolation --sdist --outdir "$work/dist" .
sdist=$(ls "$work"/dist/varnel-*.tar.gz)
cd "$work"
quietly /usr/bin/python3 -m venv --system-site-packages venv
quietly venv/bin/pip install --no-build-isolation --no-index --config-settings=compile-args=-j"${JOBS:-2}" "$sdist"
tar xzf "$sdist"
venv/bin/python - "$work/venv" <<'PYTHON'
import pathlib, sys, varnel
assert pathlib.Path(varnel.__file__).is_relative_to(sys.argv[1]), varnel.__file__
PYTHON
venv/bin/python -m pytest -q -p no:cacheprovider varnel-*/tests/test_batch.py
echo "sdist $(basename "$sdist") installs and scores as varnel-score batch does"
