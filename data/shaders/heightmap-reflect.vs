#version 330 core
// Terrain in the mirrored scene drawn into "scene_reflection": the same relief as the main pass
// with the model matrix carrying the water's mirror. Clip distance 0 (enabled by the water)
// removes the ground that lay below the water, so only what stood above it is mirrored.
// Position and normal are handed on unmirrored, for lighting and shadows as in the real world.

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

// Ground this little below the water still shows, so the shore line has no gap in the mirror.
const float shoreMargin = 0.05;

void main()
{
    vec2 uv = in_Position.xz + vec2(float(gl_InstanceID) * gridStep, 0.0);
    vec3 local = vec3(uv.x, heightAt(uv), uv.y);
    vec3 localNormal = reliefNormal(uv);

    vec4 world = Model_TransformMatrix * vec4(local, 1.0);
    vec3 unmirror = determinant(mat3(Model_TransformMatrix)) < 0.0 ? vec3(1.0, -1.0, 1.0) : vec3(1.0);
    worldPosition = world.xyz * unmirror;
    worldNormal = (mat3(Model_TransformMatrix) * localNormal) * unmirror;
    lightClip = Camera_TempTransformMatrix * vec4(worldPosition, 1.0);

    gl_ClipDistance[0] = worldPosition.y + shoreMargin;
    gl_Position = Camera_ProjectionMatrix * (Camera_TransformMatrix * world);
}
