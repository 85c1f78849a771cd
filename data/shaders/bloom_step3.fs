#version 330 core
// Bloom, step 3: blurs the 512 x 384 bright-pass image horizontally ("texture1" =
// "bloom-blurred-horizontal") into "fbo_bloom"; with step 2 this makes a separable Gaussian.
// Nine Gaussian weights are read with five bilinear taps (two neighbouring texels merged into
// one tap between them), spread 1.5 times wider than the texel grid for a broader glow at the
// same cost.

uniform sampler2D texture1;

in vec2 texcoord;
out vec4 fragColor;

const float spread = 1.5;
const float offset1 = 1.3846153846;
const float offset2 = 3.2307692308;
const float weight0 = 0.2270270270;
const float weight1 = 0.3162162162;
const float weight2 = 0.0702702703;

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(texture1, 0));
    vec2 step = spread * vec2(texel.x, 0.0);
    vec3 colour = weight0 * texture(texture1, texcoord).rgb
                + weight1 * (texture(texture1, texcoord + offset1 * step).rgb
                           + texture(texture1, texcoord - offset1 * step).rgb)
                + weight2 * (texture(texture1, texcoord + offset2 * step).rgb
                           + texture(texture1, texcoord - offset2 * step).rgb);
    fragColor = vec4(colour, 1.0);
}
