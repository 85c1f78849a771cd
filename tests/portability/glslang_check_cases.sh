#!/usr/bin/env bash
# Cases of the reference compiler check itself: small shaders that a driver with exactly GL 3.3
# would refuse must fail it by name and a plain 3.30 pair must pass, so that a check letting
# everything through cannot look green.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$here/check_shaders_glslang.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-glslang-XXXXXX")"
trap 'rm -rf "$work"' EXIT

vertex_330='#version 330 core
in vec3 in_Position;
void main() { gl_Position = vec4(in_Position, 1.0); }'
fragment_330='#version 330 core
out vec4 out_Color;
void main() { out_Color = vec4(1.0); }'

# file name | source | what the check must say about it ("pass", or a text of its failure line)
cases=(
  "plain.vs|$vertex_330|pass"
  "plain.fs|$fragment_330|pass"
  "version450.fs|${fragment_330/330 core/450}|declares \"#version 450\""
  "compatibility.fs|${fragment_330/core/compatibility}|declares \"#version 330 compatibility\""
  "no_version.fs|${fragment_330/\#version 330 core/}|declares \"no #version\""
  "binding.fs|#version 330 core
layout(binding = 0) uniform sampler2D image;
out vec4 out_Color;
void main() { out_Color = texture(image, vec2(0.5)); }|binding.fs does not compile as a frag shader"
  "query_levels.fs|#version 330 core
uniform sampler2D image;
out vec4 out_Color;
void main() { out_Color = vec4(float(textureQueryLevels(image))); }|query_levels.fs does not compile as a frag shader"
  "extension.fs|${fragment_330/core/core
#extension GL_ARB_shading_language_420pack : require}|extension.fs enables the extension"
  "compute_stage.vs|#version 330 core
layout(local_size_x = 1) in;
void main() {}|compute_stage.vs does not compile as a vert shader"
  "stray.txt|text|stray.txt: neither .vs nor .fs"
)

failures=0
for row in "${cases[@]}"; do
  file="${row%%|*}"
  rest="${row#*|}"
  source_text="${rest%|*}"
  expected="${rest##*|}"
  rm -rf "$work/shaders"
  mkdir -p "$work/shaders"
  printf '%s\n' "$source_text" > "$work/shaders/$file"
  output="$(bash "$check" "$work/shaders" 2>&1)"
  status=$?
  if [ "$expected" = pass ]; then
    [ "$status" = 0 ] || { echo "FAILED: $file should pass:"; sed 's/^/    | /' <<< "$output"; failures=$((failures + 1)); }
  elif [ "$status" = 0 ] || ! grep -qF -- "$expected" <<< "$output"; then
    echo "FAILED: $file should fail with \"$expected\" (status $status):"
    sed 's/^/    | /' <<< "$output"
    failures=$((failures + 1))
  else
    echo "$file: refused ($expected)"
  fi
done

# An empty directory is no pass: the build may not have expanded the shaders.
rm -rf "$work/shaders"
mkdir -p "$work/shaders"
if bash "$check" "$work/shaders" > /dev/null 2>&1; then
  echo "FAILED: an empty shader directory should fail"
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] || exit 1
