#!/usr/bin/env bash
# Builds everything (installing missing packages) and renders a flight to a video with
# tovrin-render in build/run/: by default the whole of camera.txt into build/run/flight.mp4.
# Arguments go on to tovrin-render (relative paths are taken from build/run/). Without a display
# tovrin-render starts a private Xvfb of its own.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$TOVRIN_BUILD_DIR/run"
exec ./tovrin-render "$@"
