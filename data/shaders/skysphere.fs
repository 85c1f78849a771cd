#version 330 core
// Sky sphere: the cloud panorama ("color_texture" = "skysphere"), tinted warmer and dimmer
// while the light is low, with a soft glow around the light's direction.

uniform sampler2D color_texture;
uniform vec4 Light0Position;
uniform mat4 Camera_InverseTranslationMatrix;

in vec2 texcoord;
in vec3 skyDirection;
out vec4 fragColor;

#include "texel_wrap.glsl"
#include "texel_fetch.glsl"
#include "light_colours.glsl"

void main()
{
    vec3 sky = filteredTexel(color_texture, texcoord, pixelSpan(texcoord)).rgb;

    float daylight = daylightFactor(Light0Position.y);
    sky *= mix(vec3(0.80, 0.62, 0.56), vec3(0.92), daylight);

    // The glow is seen from the viewer, the centre of the sphere.
    vec3 toLight = normalize(Light0Position.xyz - Camera_InverseTranslationMatrix[3].xyz);
    float alignment = max(dot(normalize(skyDirection), toLight), 0.0);
    vec3 glowColour = mix(vec3(1.0, 0.55, 0.25), vec3(1.0, 0.9, 0.7), daylight);
    sky += glowColour * (0.35 * pow(alignment, 12.0) + 0.4 * pow(alignment, 300.0));

    fragColor = vec4(sky, 1.0);
}
