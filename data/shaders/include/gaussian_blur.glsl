// Separable Gaussian blur along one axis, for the bloom's two blur steps.
//
// Nine Gaussian weights are read with five bilinear taps (two neighbouring texels merged into
// one tap between them), spread 1.5 times wider than the texel grid for a broader glow at the
// same cost.

const float spread = 1.5;
const float offset1 = 1.3846153846;
const float offset2 = 3.2307692308;
const float weight0 = 0.2270270270;
const float weight1 = 0.3162162162;
const float weight2 = 0.0702702703;

// The blur of map around uv along texelStep, one texel of the grid along the blurred axis.
vec3 gaussianBlur(sampler2D map, vec2 uv, vec2 texelStep)
{
    vec2 stride = spread * texelStep;
    return weight0 * texture(map, uv).rgb
         + weight1 * (texture(map, uv + offset1 * stride).rgb
                    + texture(map, uv - offset1 * stride).rgb)
         + weight2 * (texture(map, uv + offset2 * stride).rgb
                    + texture(map, uv - offset2 * stride).rgb);
}
