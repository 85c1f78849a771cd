#version 330 core
// Bloom, step 2: blurs the 512 x 384 bright-pass image vertically ("texture1" =
// "bloom-blurred-vertical"); step 3 then blurs the result horizontally.

uniform sampler2D texture1;

in vec2 texcoord;
out vec4 fragColor;

#include "gaussian_blur.glsl"

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(texture1, 0));
    fragColor = vec4(gaussianBlur(texture1, texcoord, vec2(0.0, texel.y)), 1.0);
}
