#!/usr/bin/env bash
# Builds everything (installing missing packages) and runs every test under a private Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$TOVRIN_ROOT/scripts/xvfb.sh"
cd "$TOVRIN_BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
