// Shadow-map lookups of the receivers (needs shadow_map.glsl, "shadowmap" and the input lightClip):
// where a receiver lies in the map, one tap of it, and the one-texel lookup of the mirrored scene
// and the water. shadow_lookup.glsl builds the main pass's filtered lookup on these.

// Where the receiver falls in the shadow map, in texels, and its own depth to compare (light clip
// w over lightFar, less the bias); false when it lies outside the light's view, which leaves it lit.
bool shadowMapPlace(float bias, out vec2 position, out float receiver)
{
    if (lightClip.w <= 0.0)
        return false;
    vec2 uv = 0.5 + 0.5 * lightClip.xy / lightClip.w;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
        return false;
    receiver = lightClip.w / lightFar - bias;
    position = uv * vec2(textureSize(shadowmap, 0));
    return true;
}

// 1 where the texel at position (clamped into the map) holds no occluder nearer than the receiver.
float shadowTap(vec2 position, float receiver)
{
    ivec2 last = textureSize(shadowmap, 0) - 1;
    return step(receiver, texelFetch(shadowmap, clamp(ivec2(position), ivec2(0), last), 0).r);
}

// Light reaching the receiver, from the one shadow-map texel under it.
float texelShadowFactor(float bias)
{
    vec2 position;
    float receiver;
    if (!shadowMapPlace(bias, position, receiver))
        return 1.0;
    return shadowTap(position, receiver);
}
