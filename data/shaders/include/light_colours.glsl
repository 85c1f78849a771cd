// Colours of the sunlight and the skylight as the light climbs (daylight 0 at dawn, 1 by day).

// A low light turns warm and weak; the light from the sky stays bluish.
vec3 sunColour(float daylight)
{
    return mix(vec3(0.95, 0.55, 0.32), vec3(1.05, 1.0, 0.92), daylight);
}

vec3 skyColour(float daylight)
{
    return mix(vec3(0.16, 0.16, 0.22), vec3(0.24, 0.30, 0.40), daylight);
}
