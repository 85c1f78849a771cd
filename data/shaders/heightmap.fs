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

// Where one material's maps are read: its colour, normal and bump maps are the same size, so the
// mip level, its size and the texel position at the pixel are worked out once for all three.
struct MaterialPlace {
    int level;
    ivec2 size;
    vec2 position; // in texels of that level, within the texture
};

MaterialPlace placeMaterial(sampler2D colour, vec2 uv, float span)
{
    MaterialPlace place;
    place.level = mipLevel(colour, span);
    place.size = levelSize(colour, place.level);
    place.position = fract(uv) * vec2(place.size);
    return place;
}

// The nearest texel of a material's map.
vec4 nearestMaterialTexel(sampler2D map, MaterialPlace place)
{
    return texelFetch(map, wrapTexel(ivec2(place.position), place.size), place.level);
}

// The nearest texel, each pixel of a 2 x 2 block reading half a texel apart: the reduction of the
// scene to the window then blends neighbouring texels where a texel covers several pixels, as
// bilinear filtering would, at one fetch.
vec4 jitteredMaterialTexel(sampler2D map, MaterialPlace place)
{
    vec2 jitter = vec2(ivec2(gl_FragCoord.xy) & 1) * 0.5 - 0.25;
    return texelFetch(map, wrapTexel(ivec2(place.position + jitter), place.size), place.level);
}

void main()
{
    vec3 normal = normalize(worldNormal);
    float height = worldPosition.y;
    vec3 toLight = normalize(Light0Position.xyz - worldPosition);
    float daylight = daylightFactor(Light0Position.y);

    vec3 span = pixelSpan(worldPosition.xz) / tileSize;
    MaterialPlace grass = placeMaterial(detailTexture1, worldPosition.xz / tileSize.x, span.x);
    MaterialPlace sand = placeMaterial(detailTexture2, worldPosition.xz / tileSize.y, span.y);
    MaterialPlace rock = placeMaterial(detailTexture3, worldPosition.xz / tileSize.z, span.z);

    // Materials by height and slope: rock where steep or high, sand along the shore, grass elsewhere.
    float rockShare = max(smoothstep(0.86, 0.72, normal.y), smoothstep(3.4, 4.6, height));
    float sandShare = (1.0 - smoothstep(0.3, 0.8, height)) * (1.0 - rockShare);
    vec3 weight = vec3(1.0 - rockShare - sandShare, sandShare, rockShare);

    // Height blending: each material stands as high as its bump map plus its share; whatever
    // stands within a small band of the highest shows, so the borders follow the texture's relief.
    vec3 bump = vec3(nearestMaterialTexel(detailTexture1_bump, grass).r,
                     nearestMaterialTexel(detailTexture2_bump, sand).r,
                     nearestMaterialTexel(detailTexture3_bump, rock).r);
    vec3 level = bump + 2.0 * weight;
    weight = max(level - (max(level.x, max(level.y, level.z)) - 0.3), 0.0) * step(0.001, weight);
    weight /= weight.x + weight.y + weight.z;

    vec3 albedo = weight.x * bilinearTexel(detailTexture1, grass.position, grass.size, grass.level).rgb
                + weight.y * bilinearTexel(detailTexture2, sand.position, sand.size, sand.level).rgb
                + weight.z * bilinearTexel(detailTexture3, rock.position, rock.size, rock.level).rgb;
    vec3 detail = weight.x * jitteredMaterialTexel(detailTexture1_normal, grass).xyz
                + weight.y * jitteredMaterialTexel(detailTexture2_normal, sand).xyz
                + weight.z * jitteredMaterialTexel(detailTexture3_normal, rock).xyz;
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
