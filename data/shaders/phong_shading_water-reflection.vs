#version 330 core
// Mirrored scene under the water ("phong_shader-reflection", locked by the water node for the
// nodes that respect the lock: the plants). Every instance is placed by its own matrix, which
// carries the water's mirror. Clip distance 0 (enabled by the water) removes what lay below the
// water, so only what stood above it is mirrored. Position, normal and viewer are handed on in
// the unmirrored world, where the light and the shadow map live.

uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
// One matrix per instance of the instanced draw: the node's world matrix times the instance's placement.
uniform mat4 Model_TransformMatrix[128];
uniform mat4 Camera_TempTransformMatrix;

in vec3 in_Position;
in vec3 in_Normal;
in vec2 in_Texcoord;

out vec3 worldPosition;
out vec3 worldNormal;
out vec3 toViewer;
out vec2 texcoord;
out vec4 lightClip;

void main()
{
    mat4 model = Model_TransformMatrix[gl_InstanceID];
    vec4 world = model * vec4(in_Position, 1.0);
    vec3 unmirror = determinant(mat3(model)) < 0.0 ? vec3(1.0, -1.0, 1.0) : vec3(1.0);
    vec3 viewer = -transpose(mat3(Camera_TransformMatrix)) * Camera_TransformMatrix[3].xyz;

    worldPosition = world.xyz * unmirror;
    worldNormal = (mat3(model) * in_Normal) * unmirror;
    // The mirrored image is the real world seen from the viewer's mirror image.
    toViewer = viewer * unmirror - worldPosition;
    texcoord = in_Texcoord;
    lightClip = Camera_TempTransformMatrix * vec4(worldPosition, 1.0);

    gl_ClipDistance[0] = worldPosition.y;
    gl_Position = Camera_ProjectionMatrix * (Camera_TransformMatrix * world);
}
