#version 330 core
// Water surface: two layers of ripples from "water_texture" ("water_bump", a tiling normal map)
// drift in different directions, driven by the light's angle along its circle (the only moving
// input; a whole turn shifts each layer by whole tiles, so the motion never jumps). The ripples
// bend the lookups into the mirrored scene ("reflection_texture") and the scene below the
// surface ("refraction_texture", whose alpha holds the water depth); a Fresnel term mixes the
// two, deep water takes the sea's own colour, and the light leaves a glint unless shadowed.

uniform sampler2D reflection_texture;
uniform sampler2D refraction_texture;
uniform sampler2D water_texture;
uniform sampler2D shadowmap;
uniform vec4 Light0Position;

in vec2 texcoord;
in vec4 screenClip;
in vec3 worldPosition;
in vec3 toViewer;
in vec4 lightClip;
out vec4 fragColor;

const float pi = 3.14159265;
// The light circles this point.
const vec2 lightCentre = vec2(12.5, 12.5);
// How far the ripples bend the images, in screen fractions per unit of surface slope.
const float reflectionBend = 0.035;
const float refractionBend = 0.02;

#include "texel_wrap.glsl"
#include "texel_fetch.glsl"
#include "shadow_map.glsl"
#include "shadow_lookup_texel.glsl"
#include "light_colours.glsl"

void main()
{
    // One turn of the light is one unit of phase; each layer moves a whole number of tiles per turn.
    vec2 around = Light0Position.xz - lightCentre;
    float phase = atan(around.x, around.y) / (2.0 * pi);
    vec2 swell = texcoord * 0.5 + phase * vec2(9.0, 4.0);
    vec2 ripple = texcoord * 1.3 + phase * vec2(-11.0, 15.0);
    float span = pixelSpan(texcoord);
    vec2 slope = filteredTexel(water_texture, swell, 0.5 * span).xy * 2.0 - 1.0
               + 0.6 * (filteredTexel(water_texture, ripple, 1.3 * span).xy * 2.0 - 1.0);
    // The map's x runs along world x and its y along world z.
    vec3 normal = normalize(vec3(slope.x, 1.0, slope.y));

    vec3 toEye = normalize(toViewer);
    vec3 toLight = normalize(Light0Position.xyz - worldPosition);
    float daylight = daylightFactor(Light0Position.y);

    vec2 screen = 0.5 + 0.5 * screenClip.xy / screenClip.w;
    vec3 reflection = texture(reflection_texture, clamp(screen + reflectionBend * slope, 0.001, 0.999)).rgb;
    vec4 below = texture(refraction_texture, clamp(screen + refractionBend * slope, 0.001, 0.999));

    // Light is absorbed on its way through the water: the deeper, the more of the sea's colour.
    vec3 seaColour = vec3(0.015, 0.075, 0.09) * (skyColour(daylight) + 0.6 * sunColour(daylight));
    vec3 shallow = below.rgb * vec3(0.55, 0.80, 0.78);
    vec3 refraction = mix(shallow, seaColour, smoothstep(0.0, 0.9, below.a));

    float facing = max(dot(toEye, normal), 0.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - facing, 5.0);
    vec3 colour = mix(refraction, reflection, fresnel);

    float glint = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), 300.0);
    colour += 3.0 * glint * sunColour(daylight) * texelShadowFactor(0.001);

    fragColor = vec4(colour, 1.0);
}
