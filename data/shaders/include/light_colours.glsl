// Colours of the sunlight and the skylight as the light climbs, and the daylight factor behind
// them (0 while the light is low at dawn and dusk, 1 by day), taken from the light's height.

// The light's orbit reaches this height at its highest; below the horizon it stays at 1.5.
const float lightOrbitHeight = 30.0;

// Daylight for a light at this height: rises from 5 % to 45 % of the orbit height.
float daylightFactor(float lightHeight)
{
    return smoothstep(0.05, 0.45, lightHeight / lightOrbitHeight);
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
