#version 330 core
// Light marker: white-hot in the middle, warm at the rim, and everywhere bright enough for the
// bloom's bright pass to pick it up and spread a glow around it.

uniform vec4 Light0Position;

in vec3 normal;
in vec3 toViewer;
out vec4 fragColor;

#include "light_colours.glsl"

void main()
{
    float facing = max(dot(normalize(normal), normalize(toViewer)), 0.0);
    float daylight = daylightFactor(Light0Position.y);
    vec3 rim = mix(vec3(1.0, 0.62, 0.3), vec3(1.0, 0.85, 0.6), daylight);
    fragColor = vec4(mix(rim, vec3(1.0), sqrt(facing)), 1.0);
}
