#version 330 core
// Plants with a colour map only ("phong_shader"): lit per pixel with the mesh normal, with
// filtered shadows.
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

// A repeating texture, bilinear within the fitting mip level.
vec4 filteredTexel(sampler2D map, vec2 uv, float span)
{
    int level = mipLevel(map, span);
    ivec2 size = textureSize(map, level);
    vec2 position = fract(uv) * vec2(size) - 0.5;
    vec2 cell = floor(position);
    vec2 blend = position - cell;
    ivec2 low = wrapTexel(ivec2(cell), size);
    ivec2 high = wrapTexel(ivec2(cell) + 1, size);
    vec4 bottom = mix(texelFetch(map, low, level), texelFetch(map, ivec2(high.x, low.y), level), blend.x);
    vec4 top = mix(texelFetch(map, ivec2(low.x, high.y), level), texelFetch(map, high, level), blend.x);
    return mix(bottom, top, blend.y);
}

// How far uv moves across one pixel (the longer of the pixel's two sides).
float pixelSpan(vec2 uv)
{
    return max(length(dFdx(uv)), length(dFdy(uv)));
}

// Fraction of light reaching the receiver: two taps of the shadow map on either side of its
// position. Each pixel of a 2 x 2 block takes its pair from a different direction, so the final
// reduction of the scene to the window averages eight taps around the receiver.
float shadowFactor(float bias)
{
    if (lightClip.w <= 0.0)
        return 1.0;
    vec2 uv = 0.5 + 0.5 * lightClip.xy / lightClip.w;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
        return 1.0;
    float receiver = lightClip.w / lightFar - bias;
    ivec2 size = textureSize(shadowmap, 0);
    vec2 centre = uv * vec2(size);
    vec2 offset = mix(vec2(0.5, -1.5), vec2(1.5, 0.5), float(int(gl_FragCoord.y) % 2));
    offset.x *= float(int(gl_FragCoord.x) % 2) * 2.0 - 1.0;
    ivec2 last = size - 1;
    float lit = step(receiver, texelFetch(shadowmap, clamp(ivec2(centre + offset), ivec2(0), last), 0).r)
              + step(receiver, texelFetch(shadowmap, clamp(ivec2(centre - offset), ivec2(0), last), 0).r);
    return 0.5 * lit;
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

// The leaves are lit on the side facing the light and glow through on the other side.
vec3 shadeLeaf(vec3 albedo, vec3 shading, vec3 geometric)
{
    vec3 toLight = normalize(Light0Position.xyz - worldPosition);
    vec3 toEye = normalize(toViewer);
    float daylight = smoothstep(0.05, 0.45, Light0Position.y / 30.0);

    float shadow = shadowFactor(0.0008);
    float diffuse = max(dot(shading, toLight), 0.0);
    float through = 0.35 * max(-dot(geometric, toLight), 0.0);
    float gloss = 0.06 * pow(max(dot(shading, normalize(toLight + toEye)), 0.0), 48.0);
    vec3 light = skyColour(daylight) * (0.7 + 0.3 * shading.y) + sunColour(daylight) * shadow * (diffuse + through);
    return albedo * light + sunColour(daylight) * shadow * gloss;
}

void main()
{
    vec3 normal = normalize(worldNormal);
    vec3 albedo = filteredTexel(color_texture, texcoord, pixelSpan(texcoord)).rgb;
    fragColor = vec4(shadeLeaf(albedo, normal, normal), 1.0);
}
