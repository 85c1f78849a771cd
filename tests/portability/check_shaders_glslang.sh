#!/usr/bin/env bash
# Reference compiler check: every shader the program reads (the expanded GLSL in <run>/shaders) is
# GLSL 3.30 core that glslangValidator accepts for its stage. llvmpipe offers 4.5 and would take a
# newer construct silently; a driver with exactly 3.3 would refuse it.

# Usage: check_shaders_glslang.sh <shader directory>
set -uo pipefail

shader_dir="${1:?usage: check_shaders_glslang.sh <shader directory>}"
command -v glslangValidator >/dev/null || { echo "FAILED: glslangValidator is missing (glslang-tools)" >&2; exit 1; }

failed=()
checked=0
for shader in "$shader_dir"/*; do
  name="shaders/$(basename "$shader")"
  case "$shader" in
    *.vs) stage=vert ;;
    *.fs) stage=frag ;;
    *) echo "FAILED: $name: neither .vs nor .fs, so no stage to check it for" >&2; failed+=("$name"); continue ;;
  esac
  checked=$((checked + 1))
  # glslang holds a file to the version it declares, so the declaration itself must be 3.30 or
  # older and not ask for the compatibility profile, and no extension may lend a newer construct.
  version="$(grep -m 1 -E '^[[:space:]]*#[[:space:]]*version' "$shader" | tr -s '[:space:]' ' ' | sed 's/^ //; s/ $//')"
  if ! [[ "$version" =~ ^#\ ?version\ ([0-9]+)(\ core)?$ ]] || [ "${BASH_REMATCH[1]}" -gt 330 ]; then
    echo "FAILED: $name declares \"${version:-no #version}\"; wanted #version 330 core or older" >&2
    failed+=("$name")
    continue
  fi
  if grep -n -E '^[[:space:]]*#[[:space:]]*extension' "$shader" >&2; then
    echo "FAILED: $name enables the extension above; a 3.3 driver need not offer it" >&2
    failed+=("$name")
    continue
  fi
  if ! output="$(glslangValidator -S "$stage" "$shader" 2>&1)"; then
    echo "FAILED: $name does not compile as a $stage shader:" >&2
    sed 's/^/    | /' <<< "$output" >&2
    failed+=("$name")
  fi
done

if [ "$checked" -eq 0 ]; then
  echo "FAILED: no shaders in $shader_dir" >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${#failed[@]} of $checked shaders: ${failed[*]}" >&2
  exit 1
fi
echo "$checked shaders pass glslangValidator as GLSL 3.30"
