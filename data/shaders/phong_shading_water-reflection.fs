#version 330 core
// Mirrored plants: colour map and mesh normal, lit like the main pass with one shadow-map texel
// (the reflection is small and rippled by the water).
//
// Shadow map ("shadowmap" = "fbo_light_color", written by heightmap-simple.fs and
// simple-shading.fs): red holds the nearest occluder's depth along the light's view axis (its
// clip w) divided by the light's far distance 100. The light-view pass clears red to 1.0, the
// far plane, so an empty texel means "no occluder".

uniform sampler2D color_texture;
uniform sampler2D shadowmap;
uniform vec4 Light0Position;

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 toViewer;
in vec2 texcoord;
in vec4 lightClip;
out vec4 fragColor;

const float lightFar = 100.0;

// Texture lookups read texels with texelFetch: the file textures carry 4x anisotropic filtering,
// which software rendering pays for many times over, so the programs pick the mip level that
// fits the pixel and blend its texels themselves, at a fraction of the cost.

// A texel index one period outside the texture at most, wrapped into it (the textures repeat).
ivec2 wrapTexel(ivec2 texel, ivec2 size)
{
    return (texel + size) % size;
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
    vec3 toLight = normalize(Light0Position.xyz - worldPosition);
    float daylight = smoothstep(0.05, 0.45, Light0Position.y / 30.0);

    vec3 albedo = nearestTexel(color_texture, texcoord, pixelSpan(texcoord)).rgb;
    float shadow = shadowFactor(0.0008);
    float diffuse = max(dot(normal, toLight), 0.0) + 0.35 * max(-dot(normal, toLight), 0.0);
    vec3 light = skyColour(daylight) * (0.7 + 0.3 * normal.y) + sunColour(daylight) * shadow * diffuse;
    fragColor = vec4(albedo * light, 1.0);
}
