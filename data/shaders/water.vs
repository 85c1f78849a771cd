#version 330 core
// Water surface: the 200 x 200 square at y = 0. Hands on its texture coordinates for the
// ripples, its clip-space position for looking up the reflection and refraction images drawn
// from the same viewpoint, the view vector and its position in the light's clip space.

uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
uniform mat4 Model_TransformMatrix;
uniform mat4 Camera_TempTransformMatrix;

in vec3 in_Position;
in vec2 in_Texcoord;

out vec2 texcoord;
out vec4 screenClip;
out vec3 worldPosition;
out vec3 toViewer;
out vec4 lightClip;

void main()
{
    vec4 world = Model_TransformMatrix * vec4(in_Position, 1.0);
    vec3 viewer = -transpose(mat3(Camera_TransformMatrix)) * Camera_TransformMatrix[3].xyz;
    texcoord = in_Texcoord;
    worldPosition = world.xyz;
    toViewer = viewer - world.xyz;
    lightClip = Camera_TempTransformMatrix * world;
    screenClip = Camera_ProjectionMatrix * (Camera_TransformMatrix * world);
    gl_Position = screenClip;
}
