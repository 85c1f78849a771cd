// Filtered shadow lookup of the main pass (needs shadow_map.glsl, "shadowmap" and the input lightClip).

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
