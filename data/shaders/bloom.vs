#version 330 core
// Shared vertex stage of the four full-screen passes (bloom extraction, the two blurs and the
// final combination): the quad arrives in clip space and is passed through with its texture
// coordinates.

in vec3 in_Position;
in vec3 in_Texcoord;

out vec2 texcoord;

void main()
{
    texcoord = in_Texcoord.xy;
    gl_Position = vec4(in_Position, 1.0);
}
