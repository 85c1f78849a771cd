#version 330 core
// Bloom, step 3: blurs the 512 x 384 bright-pass image horizontally ("texture1" =
// "bloom-blurred-horizontal") into "fbo_bloom"; with step 2 this makes a separable Gaussian.

uniform sampler2D texture1;

in vec2 texcoord;
out vec4 fragColor;

#include "gaussian_blur.glsl"

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(texture1, 0));
    fragColor = vec4(gaussianBlur(texture1, texcoord, vec2(texel.x, 0.0)), 1.0);
}
