#version 330 core
// Mirrored plants: colour map and mesh normal, lit like the main pass with one shadow-map texel
// (the reflection is small and rippled by the water).

uniform sampler2D color_texture;
uniform sampler2D shadowmap;
uniform vec4 Light0Position;

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 toViewer;
in vec2 texcoord;
in vec4 lightClip;
out vec4 fragColor;

#include "texel_wrap.glsl"
#include "texel_fetch.glsl"
#include "shadow_map.glsl"
#include "shadow_lookup_texel.glsl"
#include "light_colours.glsl"

void main()
{
    vec3 normal = normalize(worldNormal);
    vec3 toLight = normalize(Light0Position.xyz - worldPosition);
    float daylight = daylightFactor(Light0Position.y);

    vec3 albedo = nearestTexel(color_texture, texcoord, pixelSpan(texcoord)).rgb;
    float shadow = texelShadowFactor(0.0008);
    float diffuse = max(dot(normal, toLight), 0.0) + 0.35 * max(-dot(normal, toLight), 0.0);
    vec3 light = skyColour(daylight) * (0.7 + 0.3 * normal.y) + sunColour(daylight) * shadow * diffuse;
    fragColor = vec4(albedo * light, 1.0);
}
