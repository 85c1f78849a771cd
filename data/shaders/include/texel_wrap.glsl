// Wrapping a texel index into a repeating texture, for every program that reads texels by hand.
//
// Every texture of the run directory has power-of-two sides (and so has each of its mip levels),
// so the wrap is a mask: software rendering has no vector integer division, and a `%` by a size
// that is no compile-time constant becomes a scalar division per pixel.

// A texel index wrapped into a texture of `size` texels (any index: the mask also wraps negatives).
ivec2 wrapTexel(ivec2 texel, ivec2 size)
{
    return texel & (size - 1);
}
