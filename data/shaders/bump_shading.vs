#version 330 core
// Plants, main pass ("bump_shader" and "parallax_shader"): one instanced draw places every
// instance by its own matrix. Hands on world-space position, normal and tangent (the direction
// of increasing u), the view vector and the position in the light's clip space.

uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
// One matrix per instance of the instanced draw: the node's world matrix times the instance's placement.
uniform mat4 Model_TransformMatrix[128];
uniform mat4 Camera_TempTransformMatrix;

in vec3 in_Position;
in vec3 in_Normal;
in vec3 in_Tangent;
in vec2 in_Texcoord;

out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out vec3 toViewer;
out vec2 texcoord;
out vec4 lightClip;

void main()
{
    mat4 model = Model_TransformMatrix[gl_InstanceID];
    vec4 world = model * vec4(in_Position, 1.0);
    vec3 viewer = -transpose(mat3(Camera_TransformMatrix)) * Camera_TransformMatrix[3].xyz;

    worldPosition = world.xyz;
    worldNormal = mat3(model) * in_Normal;
    worldTangent = mat3(model) * in_Tangent;
    toViewer = viewer - world.xyz;
    texcoord = in_Texcoord;
    lightClip = Camera_TempTransformMatrix * world;
    gl_Position = Camera_ProjectionMatrix * (Camera_TransformMatrix * world);
}
