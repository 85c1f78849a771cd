#version 330 core
// Terrain, main pass (also drawn into the refraction target): sand near the water, grass on
// gentle slopes and rock on steep or high ground, each with its colour, normal and bump map;
// where two meet, the one whose bump map stands higher covers the other. Lit by the one light
// with filtered shadows; the haze of distance is added by the final pass. Alpha carries the
// water depth above the ground (0 on land, 1 from 2 units down), which the water reads from the
// refraction target to colour deep water.
//
// Software rendering runs both sides of every branch, so the program has none: all three
// materials are read everywhere, each from the one mip level that fits the pixel for its three
// maps (they are the same size). Colours are filtered; normal and bump maps take one texel each
// (the scene is drawn at twice the window's size, and its reduction to the window smooths them).

uniform sampler2D detailTexture1;
uniform sampler2D detailTexture1_normal;
uniform sampler2D detailTexture1_bump;
uniform sampler2D detailTexture2;
uniform sampler2D detailTexture2_normal;
uniform sampler2D detailTexture2_bump;
uniform sampler2D detailTexture3;
uniform sampler2D detailTexture3_normal;
uniform sampler2D detailTexture3_bump;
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
#include "shadow_lookup.glsl"
#include "light_colours.glsl"

// A repeating texture, the nearest texel of the fitting mip level, each pixel of a 2 x 2 block
// reading half a texel apart: the reduction of the scene to the window then blends neighbouring
// texels where a texel covers several pixels, as bilinear filtering would, at one fetch.
vec4 jitteredTexel(sampler2D map, vec2 uv, int level)
{
    ivec2 size = textureSize(map, level);
    vec2 jitter = vec2(ivec2(gl_FragCoord.xy) & 1) * 0.5 - 0.25;
    return texelFetch(map, wrapTexel(ivec2(fract(uv) * vec2(size) + jitter), size), level);
}

void main()
{
    vec3 normal = normalize(worldNormal);
    float height = worldPosition.y;
    vec3 toLight = normalize(Light0Position.xyz - worldPosition);
    float daylight = daylightFactor(Light0Position.y);

    vec2 uvGrass = worldPosition.xz / tileSize.x;
    vec2 uvSand = worldPosition.xz / tileSize.y;
    vec2 uvRock = worldPosition.xz / tileSize.z;
    vec3 span = pixelSpan(worldPosition.xz) / tileSize;
    // A material's colour, normal and bump maps are the same size: one mip level serves all three.
    ivec3 mip = ivec3(mipLevel(detailTexture1, span.x), mipLevel(detailTexture2, span.y),
                      mipLevel(detailTexture3, span.z));

    // Materials by height and slope: rock where steep or high, sand along the shore, grass elsewhere.
    float rock = max(smoothstep(0.86, 0.72, normal.y), smoothstep(3.4, 4.6, height));
    float sand = (1.0 - smoothstep(0.3, 0.8, height)) * (1.0 - rock);
    vec3 weight = vec3(1.0 - rock - sand, sand, rock);

    // Height blending: each material stands as high as its bump map plus its share; whatever
    // stands within a small band of the highest shows, so the borders follow the texture's relief.
    vec3 bump = vec3(nearestTexelAt(detailTexture1_bump, uvGrass, mip.x).r,
                     nearestTexelAt(detailTexture2_bump, uvSand, mip.y).r,
                     nearestTexelAt(detailTexture3_bump, uvRock, mip.z).r);
    vec3 level = bump + 2.0 * weight;
    weight = max(level - (max(level.x, max(level.y, level.z)) - 0.3), 0.0) * step(0.001, weight);
    weight /= weight.x + weight.y + weight.z;

    vec3 albedo = weight.x * filteredTexelAt(detailTexture1, uvGrass, mip.x).rgb
                + weight.y * filteredTexelAt(detailTexture2, uvSand, mip.y).rgb
                + weight.z * filteredTexelAt(detailTexture3, uvRock, mip.z).rgb;
    vec3 detail = weight.x * jitteredTexel(detailTexture1_normal, uvGrass, mip.x).xyz
                + weight.y * jitteredTexel(detailTexture2_normal, uvSand, mip.y).xyz
                + weight.z * jitteredTexel(detailTexture3_normal, uvRock, mip.z).xyz;
    detail = detail * 2.0 - 1.0;
    // Sand darkens where the water has wetted it.
    albedo *= mix(0.6, 1.0, smoothstep(0.02, 0.3, height));

    // The normal maps' x runs along world x and their y along world z, over the terrain's surface.
    vec3 tangent = normalize(vec3(1.0, 0.0, 0.0) - normal * normal.x);
    vec3 bitangent = cross(tangent, normal);
    vec3 shading = normalize(tangent * detail.x + bitangent * detail.y + normal * max(detail.z, 0.2));

    // Ground turned away from the light shades itself; the shadow map decides for the rest.
    float facing = dot(normal, toLight);
    float shadow = shadowFactor(0.0004 + 0.0015 * (1.0 - clamp(facing, 0.0, 1.0))) * step(0.0, facing);
    float diffuse = max(dot(shading, toLight), 0.0) * shadow;
    vec3 light = skyColour(daylight) * (0.65 + 0.35 * shading.y) + sunColour(daylight) * diffuse;

    fragColor = vec4(albedo * light, clamp(-0.5 * height, 0.0, 1.0));
}
