#version 330 core
// Water surface: two layers of ripples from "water_texture" ("water_bump", a tiling normal map)
// drift in different directions, driven by the light's angle along its circle (the only moving
// input; a whole turn shifts each layer by whole tiles, so the motion never jumps). The ripples
// bend the lookups into the mirrored scene ("reflection_texture") and the scene below the
// surface ("refraction_texture", whose alpha holds the water depth); a Fresnel term mixes the
// two, deep water takes the sea's own colour, and the light leaves a glint unless shadowed.
//
// Shadow map ("shadowmap" = "fbo_light_color", written by heightmap-simple.fs and
// simple-shading.fs): red holds the nearest occluder's depth along the light's view axis (its
// clip w) divided by the light's far distance 100. The light-view pass clears red to 1.0, the
// far plane, so an empty texel means "no occluder".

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
const float lightFar = 100.0;
// The light circles this point.
const vec2 lightCentre = vec2(12.5, 12.5);
// How far the ripples bend the images, in screen fractions per unit of surface slope.
const float reflectionBend = 0.035;
const float refractionBend = 0.02;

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
    float daylight = smoothstep(0.05, 0.45, Light0Position.y / 30.0);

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
    colour += 3.0 * glint * sunColour(daylight) * shadowFactor(0.001);

    fragColor = vec4(colour, 1.0);
}
