#!/usr/bin/env bash
# Builds everything (installing missing packages) and runs every test under a private Xvfb.
set -euo pipefail
# Warnings are errors here, as in CI (which runs this script): a warning shows up before CI refuses it.
TOVRIN_WERROR=ON
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$TOVRIN_ROOT/scripts/xvfb.sh"
cd "$TOVRIN_BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
