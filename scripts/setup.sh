#!/usr/bin/env bash
# Installs the Debian 12 packages Tovrin needs (only the missing ones), then configures
# and builds everything into build/ (or $TOVRIN_BUILD_DIR). Sourced by run.sh and test.sh.
set -euo pipefail

TOVRIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TOVRIN_BUILD_DIR="${TOVRIN_BUILD_DIR:-$TOVRIN_ROOT/build}"

packages=(
  cmake g++ make pkg-config ccache
  libgtest-dev libgmock-dev
  libglfw3-dev libglew-dev libdevil-dev libtinyxml-dev
  libmpg123-dev libsdl2-dev libstb-dev libmp3lame-dev zlib1g-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  xvfb xauth libgl1-mesa-dri mesa-utils xdotool imagemagick x11-utils
  clang libclang-rt-14-dev
  glslang-tools
  libcairo2-dev fonts-dejavu-core
  liblapack-dev
  libimgui-dev libcli11-dev
  pulseaudio pulseaudio-utils
  slurmctld slurmd slurm-client munge
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# One set of flags for run.sh and test.sh (warnings are errors, as in CI), so the second of the two
# compiles only what the first did not; TOVRIN_WERROR=OFF turns that off for both.
cmake -S "$TOVRIN_ROOT" -B "$TOVRIN_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOVRIN_WERROR="${TOVRIN_WERROR:-ON}" >/dev/null
cmake --build "$TOVRIN_BUILD_DIR" -j "$(nproc)"
