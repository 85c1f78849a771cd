#version 330 core
// Bloom, step 1: reduces the 2048 x 1536 scene ("texture1" = "fbo_scene") to 512 x 384 and keeps
// only its brightest parts (the light marker, the sun glint on the water, sunlit cloud tops).
// Four bilinear taps, one texel off the output pixel's centre in each diagonal direction, cover
// exactly the 4 x 4 scene texels under each output pixel.

uniform sampler2D texture1;

in vec2 texcoord;
out vec4 fragColor;

// Linear luminance where bloom starts, and the width of the soft knee above it.
const float threshold = 0.78;
const float knee = 0.22;

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(texture1, 0));
    vec3 sum = texture(texture1, texcoord + vec2(-texel.x, -texel.y)).rgb
             + texture(texture1, texcoord + vec2( texel.x, -texel.y)).rgb
             + texture(texture1, texcoord + vec2(-texel.x,  texel.y)).rgb
             + texture(texture1, texcoord + vec2( texel.x,  texel.y)).rgb;
    vec3 colour = 0.25 * sum;

    // A quadratic ramp over the knee avoids a visible edge where bloom sets in.
    float luminance = dot(colour, vec3(0.2126, 0.7152, 0.0722));
    float ramp = clamp((luminance - threshold) / knee, 0.0, 1.0);
    fragColor = vec4(colour * ramp * ramp, 1.0);
}
