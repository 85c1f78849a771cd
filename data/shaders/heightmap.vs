#version 330 core
// Terrain, main pass (also drawn into the refraction target): the flat strip of the node is
// repeated 256 times across x (instance n is the n-th strip), every vertex is lifted by the
// height map, and its normal comes from the neighbouring heights one grid step away.

uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
uniform mat4 Model_TransformMatrix;
uniform mat4 Camera_TempTransformMatrix;
uniform sampler2D heightmap;

in vec3 in_Position;

out vec3 worldPosition;
out vec3 worldNormal;
out vec4 lightClip;

#include "texel_wrap.glsl"
#include "terrain_height.glsl"

void main()
{
    vec2 uv = in_Position.xz + vec2(float(gl_InstanceID) * gridStep, 0.0);
    vec3 local = vec3(uv.x, heightAt(uv), uv.y);
    vec3 localNormal = reliefNormal(uv);

    vec4 world = Model_TransformMatrix * vec4(local, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(Model_TransformMatrix) * localNormal;
    lightClip = Camera_TempTransformMatrix * world;
    gl_Position = Camera_ProjectionMatrix * (Camera_TransformMatrix * world);
}
