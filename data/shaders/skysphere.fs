#version 330 core
// Sky sphere: the cloud panorama ("color_texture" = "skysphere"), tinted warmer and dimmer
// while the light is low, with a soft glow around the light's direction.

uniform sampler2D color_texture;
uniform vec4 Light0Position;
uniform mat4 Camera_InverseTranslationMatrix;

in vec2 texcoord;
in vec3 skyDirection;
out vec4 fragColor;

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

void main()
{
    vec3 sky = filteredTexel(color_texture, texcoord, pixelSpan(texcoord)).rgb;

    float daylight = smoothstep(0.05, 0.45, Light0Position.y / 30.0);
    sky *= mix(vec3(0.80, 0.62, 0.56), vec3(0.92), daylight);

    // The glow is seen from the viewer, the centre of the sphere.
    vec3 toLight = normalize(Light0Position.xyz - Camera_InverseTranslationMatrix[3].xyz);
    float alignment = max(dot(normalize(skyDirection), toLight), 0.0);
    vec3 glowColour = mix(vec3(1.0, 0.55, 0.25), vec3(1.0, 0.9, 0.7), daylight);
    sky += glowColour * (0.35 * pow(alignment, 12.0) + 0.4 * pow(alignment, 300.0));

    fragColor = vec4(sky, 1.0);
}
