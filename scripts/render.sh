#!/usr/bin/env bash
# Builds everything (installing missing packages) and runs tovrin-render in build/run/: by default
# the whole of camera.txt into build/run/flight.mp4. Arguments go on to tovrin-render (paths taken
# from build/run/); without a display it starts a private Xvfb of its own. The renderer logs to
# build/run/render_log.txt, so the program's own log.txt there stays as the program left it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$TOVRIN_BUILD_DIR/run"
exec ./tovrin-render "$@"
