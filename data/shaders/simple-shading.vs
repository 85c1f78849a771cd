#version 330 core
// Plants in the light-view pass ("simple_shader"): every instance placed by its own matrix and
// seen from the light, for the shadow map. Hands on the clip w, the depth along the light's view axis.

uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
// One matrix per instance of the instanced draw: the node's world matrix times the instance's placement.
uniform mat4 Model_TransformMatrix[128];

in vec3 in_Position;

out float lightDepth;

void main()
{
    gl_Position = Camera_ProjectionMatrix
                * (Camera_TransformMatrix * (Model_TransformMatrix[gl_InstanceID] * vec4(in_Position, 1.0)));
    lightDepth = gl_Position.w;
}
