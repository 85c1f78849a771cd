#version 330 core
// Terrain in the mirrored scene: the main pass's materials by height and slope, without detail
// normals or bump blending (the reflection is small and rippled by the water), lit with one
// shadow-map texel.

uniform sampler2D detailTexture1;
uniform sampler2D detailTexture2;
uniform sampler2D detailTexture3;
uniform sampler2D shadowmap;
uniform vec4 Light0Position;

in vec3 worldPosition;
in vec3 worldNormal;
in vec4 lightClip;
out vec4 fragColor;

// World units per repeat of each material: grass (1), sand (2), rock (3).
const vec3 tileSize = vec3(4.0, 3.0, 5.0);

#include "texel_wrap.glsl"
#include "texel_fetch.glsl"
#include "shadow_map.glsl"
#include "shadow_lookup_texel.glsl"
#include "light_colours.glsl"

void main()
{
    vec3 normal = normalize(worldNormal);
    float height = worldPosition.y;
    vec3 toLight = normalize(Light0Position.xyz - worldPosition);
    float daylight = daylightFactor(Light0Position.y);
    vec3 span = pixelSpan(worldPosition.xz) / tileSize;

    float rock = max(smoothstep(0.86, 0.72, normal.y), smoothstep(3.4, 4.6, height));
    float sand = (1.0 - smoothstep(0.3, 0.8, height)) * (1.0 - rock);
    vec3 albedo = (1.0 - rock - sand) * nearestTexel(detailTexture1, worldPosition.xz / tileSize.x, span.x).rgb
                + sand * nearestTexel(detailTexture2, worldPosition.xz / tileSize.y, span.y).rgb
                + rock * nearestTexel(detailTexture3, worldPosition.xz / tileSize.z, span.z).rgb;
    albedo *= mix(0.6, 1.0, smoothstep(0.02, 0.3, height));

    float facing = dot(normal, toLight);
    float shadow = texelShadowFactor(0.001) * step(0.0, facing);
    vec3 light = skyColour(daylight) * (0.65 + 0.35 * normal.y) + sunColour(daylight) * max(facing, 0.0) * shadow;
    fragColor = vec4(albedo * light, 1.0);
}
