#version 330 core
// Plants in the light-view pass, writing the shadow map ("fbo_light_color").
//
// Shadow map: red holds the occluder's depth along the light's view axis (its clip w) divided by
// the light's far distance 100; the depth test keeps the nearest. The light-view pass clears red
// to 1.0, the far plane, so an empty texel means "no occluder". The receivers (heightmap,
// heightmap-reflect, water and the plant programs) compare their own light clip w / 100 with it.

in float lightDepth;
out vec4 fragColor;

const float lightFar = 100.0;

void main()
{
    fragColor = vec4(lightDepth / lightFar, 0.0, 0.0, 1.0);
}
