// Lighting of the plants' leaves (needs light_colours.glsl, the shadowFactor of shadow_lookup.glsl,
// Light0Position, worldPosition and toViewer).

// The leaves are lit on the side facing the light and glow through on the other side.
vec3 shadeLeaf(vec3 albedo, vec3 shading, vec3 geometric)
{
    vec3 toLight = normalize(Light0Position.xyz - worldPosition);
    vec3 toEye = normalize(toViewer);
    float daylight = daylightFactor(Light0Position.y);

    float shadow = shadowFactor(0.0008);
    float diffuse = max(dot(shading, toLight), 0.0);
    float through = 0.35 * max(-dot(geometric, toLight), 0.0);
    float gloss = 0.06 * pow(max(dot(shading, normalize(toLight + toEye)), 0.0), 48.0);
    vec3 light = skyColour(daylight) * (0.7 + 0.3 * shading.y) + sunColour(daylight) * shadow * (diffuse + through);
    return albedo * light + sunColour(daylight) * shadow * gloss;
}
