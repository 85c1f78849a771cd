// Texel-fetch helpers of the fragment programs: mip choice and bilinear or nearest reads of repeating
// textures (needs texel_wrap.glsl).
//
// Texture lookups read texels with texelFetch: the file textures carry 4x anisotropic filtering,
// which software rendering pays for many times over, so the programs pick the mip level that
// fits the pixel and blend its texels themselves, at a fraction of the cost.
//
// The level differs from pixel to pixel, and a driver may take a size query's level from one
// pixel for a whole block of them (llvmpipe does): a pixel then masks its texel with another
// level's size and reads outside its own level, which gives black. So a level's size is worked
// out from level 0's, the one query whose argument is the same for every pixel.

// The mip level whose texels are about one pixel across, for a span in uv per pixel.
int mipLevel(sampler2D map, float span)
{
    float texels = max(span * float(textureSize(map, 0).x), 1.0);
    return int(min(round(log2(texels)), log2(float(textureSize(map, 0).x))));
}

// The size of mip level `level` (every level halves each side, down to 1).
ivec2 levelSize(sampler2D map, int level)
{
    return max(textureSize(map, 0) >> level, ivec2(1));
}

// A repeating texture of `size` texels at `level`, bilinear at `position` (in texels, in the texture).
vec4 bilinearTexel(sampler2D map, vec2 position, ivec2 size, int level)
{
    position -= 0.5;
    vec2 cell = floor(position);
    vec2 blend = position - cell;
    ivec2 low = wrapTexel(ivec2(cell), size);
    ivec2 high = wrapTexel(ivec2(cell) + 1, size);
    vec4 bottom = mix(texelFetch(map, low, level), texelFetch(map, ivec2(high.x, low.y), level), blend.x);
    vec4 top = mix(texelFetch(map, ivec2(low.x, high.y), level), texelFetch(map, high, level), blend.x);
    return mix(bottom, top, blend.y);
}

// A repeating texture, bilinear within the given mip level.
vec4 filteredTexelAt(sampler2D map, vec2 uv, int level)
{
    ivec2 size = levelSize(map, level);
    return bilinearTexel(map, fract(uv) * vec2(size), size, level);
}

// A repeating texture, bilinear within the fitting mip level.
vec4 filteredTexel(sampler2D map, vec2 uv, float span)
{
    return filteredTexelAt(map, uv, mipLevel(map, span));
}

// A repeating texture, the nearest texel of the given mip level.
vec4 nearestTexelAt(sampler2D map, vec2 uv, int level)
{
    ivec2 size = levelSize(map, level);
    return texelFetch(map, wrapTexel(ivec2(fract(uv) * vec2(size)), size), level);
}

// A repeating texture, the nearest texel of the fitting mip level (for maps whose detail is
// blended away anyway).
vec4 nearestTexel(sampler2D map, vec2 uv, float span)
{
    return nearestTexelAt(map, uv, mipLevel(map, span));
}

// How far uv moves across one pixel (the longer of the pixel's two sides).
float pixelSpan(vec2 uv)
{
    return max(length(dFdx(uv)), length(dFdy(uv)));
}
