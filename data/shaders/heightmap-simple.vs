#version 330 core
// Terrain in the light-view pass: the relief alone, seen from the light, for the shadow map.
// Hands on the clip w, the depth along the light's view axis.

uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
uniform mat4 Model_TransformMatrix;
uniform sampler2D heightmap;

in vec3 in_Position;

out float lightDepth;

const float gridStep = 1.0 / 256.0;
// A height-map value h stands for the world height 8 h - 2; the node scales the terrain by 25.
const float heightScale = 8.0 / 25.0;
const float heightBase = -2.0 / 25.0;

void main()
{
    vec2 uv = in_Position.xz + vec2(float(gl_InstanceID) * gridStep, 0.0);
    // The nearest height-map texel, read directly (see heightmap.vs).
    ivec2 size = textureSize(heightmap, 0);
    vec2 rg = texelFetch(heightmap, (ivec2(uv * vec2(size) + 0.5) + size) % size, 0).rg;
    vec3 local = vec3(uv.x, heightScale * (rg.r + (rg.g - 0.5) / 255.0) + heightBase, uv.y);
    vec4 world = Model_TransformMatrix * vec4(local, 1.0);
    gl_Position = Camera_ProjectionMatrix * (Camera_TransformMatrix * world);
    lightDepth = gl_Position.w;
}
