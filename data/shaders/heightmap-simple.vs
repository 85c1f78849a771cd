#version 330 core
// Terrain in the light-view pass: the relief alone, seen from the light, for the shadow map.
// Hands on the clip w, the depth along the light's view axis.

uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
uniform mat4 Model_TransformMatrix;
uniform sampler2D heightmap;

in vec3 in_Position;

out float lightDepth;

#include "texel_wrap.glsl"
#include "terrain_height.glsl"

void main()
{
    vec2 uv = in_Position.xz + vec2(float(gl_InstanceID) * gridStep, 0.0);
    vec3 local = vec3(uv.x, heightAt(uv), uv.y);
    vec4 world = Model_TransformMatrix * vec4(local, 1.0);
    gl_Position = Camera_ProjectionMatrix * (Camera_TransformMatrix * world);
    lightDepth = gl_Position.w;
}
