#version 330 core
// Light marker: the unit sphere scaled to a small ball and centred on "Light0Position". In the
// light-view pass the light would see itself; the marker is moved outside the clip volume there
// so the shadow map never holds it.

uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
uniform vec4 Light0Position;

in vec3 in_Position;

out vec3 normal;
out vec3 toViewer;

const float radius = 1.2;

// Only the light's projection (near plane 40) has a depth term this large.
bool drawnFromLight()
{
    return Camera_ProjectionMatrix[3][2] < -10.0;
}

void main()
{
    vec3 world = Light0Position.xyz + radius * in_Position;
    vec3 viewer = -transpose(mat3(Camera_TransformMatrix)) * Camera_TransformMatrix[3].xyz;
    normal = in_Position;
    toViewer = viewer - world;
    gl_Position = drawnFromLight() ? vec4(2.0, 2.0, 2.0, 1.0)
                                   : Camera_ProjectionMatrix * (Camera_TransformMatrix * vec4(world, 1.0));
}
