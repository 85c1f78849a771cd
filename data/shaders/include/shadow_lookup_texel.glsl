// One-texel shadow lookup of the mirrored scene and the water (needs shadow_map.glsl, "shadowmap" and the input lightClip).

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
