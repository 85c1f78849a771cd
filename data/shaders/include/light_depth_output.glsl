// Fragment stage of the light-view pass: writes the light depth into the shadow map (needs shadow_map.glsl).

in float lightDepth;
out vec4 fragColor;

void main()
{
    fragColor = vec4(lightDepth / lightFar, 0.0, 0.0, 1.0);
}
