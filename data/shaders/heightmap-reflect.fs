#version 330 core
// Terrain in the mirrored scene: the main pass's materials by height and slope, without detail
// normals or bump blending (the reflection is small and rippled by the water), lit with one
// shadow-map texel.
//
// Shadow map ("shadowmap" = "fbo_light_color", written by heightmap-simple.fs and
// simple-shading.fs): red holds the nearest occluder's depth along the light's view axis (its
// clip w) divided by the light's far distance 100. The light-view pass clears red to 1.0, the
// far plane, so an empty texel means "no occluder".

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
const float lightFar = 100.0;

// Texture lookups read texels with texelFetch: the file textures carry 4x anisotropic filtering,
// which software rendering pays for many times over, so the programs pick the mip level that
// fits the pixel and blend its texels themselves, at a fraction of the cost.
ivec2 wrapTexel(ivec2 texel, ivec2 size)
{
    return (texel % size + size) % size;
}

// The mip level whose texels are about one pixel across, for a span in uv per pixel.
int mipLevel(sampler2D map, float span)
{
    float texels = max(span * float(textureSize(map, 0).x), 1.0);
    return int(min(round(log2(texels)), log2(float(textureSize(map, 0).x))));
}

// A repeating texture, the nearest texel of the fitting mip level (for maps whose detail is
// blended away anyway).
vec4 nearestTexel(sampler2D map, vec2 uv, float span)
{
    int level = mipLevel(map, span);
    ivec2 size = textureSize(map, level);
    return texelFetch(map, wrapTexel(ivec2(fract(uv) * vec2(size)), size), level);
}

// How far uv moves across one pixel (the longer of the pixel's two sides).
float pixelSpan(vec2 uv)
{
    return max(length(dFdx(uv)), length(dFdy(uv)));
}

// Light reaching the receiver, from the one shadow-map texel under it.
float shadowFactor(float bias)
{
    if (lightClip.w <= 0.0)
        return 1.0;
    vec2 uv = 0.5 + 0.5 * lightClip.xy / lightClip.w;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
        return 1.0;
    ivec2 size = textureSize(shadowmap, 0);
    ivec2 texel = min(ivec2(uv * vec2(size)), size - 1);
    return step(lightClip.w / lightFar - bias, texelFetch(shadowmap, texel, 0).r);
}

// A low light turns warm and weak; the light from the sky stays bluish.
vec3 sunColour(float daylight)
{
    return mix(vec3(0.95, 0.55, 0.32), vec3(1.05, 1.0, 0.92), daylight);
}

vec3 skyColour(float daylight)
{
    return mix(vec3(0.16, 0.16, 0.22), vec3(0.24, 0.30, 0.40), daylight);
}

void main()
{
    vec3 normal = normalize(worldNormal);
    float height = worldPosition.y;
    vec3 toLight = normalize(Light0Position.xyz - worldPosition);
    float daylight = smoothstep(0.05, 0.45, Light0Position.y / 30.0);
    vec3 span = pixelSpan(worldPosition.xz) / tileSize;

    float rock = max(smoothstep(0.86, 0.72, normal.y), smoothstep(3.4, 4.6, height));
    float sand = (1.0 - smoothstep(0.3, 0.8, height)) * (1.0 - rock);
    vec3 albedo = (1.0 - rock - sand) * nearestTexel(detailTexture1, worldPosition.xz / tileSize.x, span.x).rgb
                + sand * nearestTexel(detailTexture2, worldPosition.xz / tileSize.y, span.y).rgb
                + rock * nearestTexel(detailTexture3, worldPosition.xz / tileSize.z, span.z).rgb;
    albedo *= mix(0.6, 1.0, smoothstep(0.02, 0.3, height));

    float facing = dot(normal, toLight);
    float shadow = shadowFactor(0.001) * step(0.0, facing);
    vec3 light = skyColour(daylight) * (0.65 + 0.35 * normal.y) + sunColour(daylight) * max(facing, 0.0) * shadow;
    fragColor = vec4(albedo * light, 1.0);
}
