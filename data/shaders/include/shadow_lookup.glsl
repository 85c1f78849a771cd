// Filtered shadow lookup of the main pass (needs shadow_lookup_texel.glsl, whose placement and
// taps it uses).

// Fraction of light reaching the receiver: two taps of the shadow map on either side of its
// position. Each pixel of a 2 x 2 block takes its pair from a different direction, so the final
// reduction of the scene to the window averages eight taps around the receiver.
float shadowFactor(float bias)
{
    vec2 centre;
    float receiver;
    if (!shadowMapPlace(bias, centre, receiver))
        return 1.0;
    vec2 offset = mix(vec2(0.5, -1.5), vec2(1.5, 0.5), float(int(gl_FragCoord.y) & 1));
    offset.x *= float(int(gl_FragCoord.x) & 1) * 2.0 - 1.0;
    return 0.5 * (shadowTap(centre + offset, receiver) + shadowTap(centre - offset, receiver));
}
