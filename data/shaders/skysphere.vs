#version 330 core
// Sky sphere: a sphere of radius 100 (the node's model matrix) kept centred on the viewer by
// "Camera_InverseTranslationMatrix" and pushed to the far end of the depth range, so it never
// hides anything. Drawn in the main pass and in the mirrored scene (where the model matrix
// carries the water's mirror and clip distance 0 is on); in the light-view pass it is no
// occluder and is moved outside the clip volume, so the shadow map never sees it.

uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
uniform mat4 Model_TransformMatrix;
uniform mat4 Camera_InverseTranslationMatrix;

in vec3 in_Position;
in vec2 in_Texcoord;

out vec2 texcoord;
out vec3 skyDirection;

// Only the light's projection (near plane 40) has a depth term this large.
bool drawnFromLight()
{
    return Camera_ProjectionMatrix[3][2] < -10.0;
}

void main()
{
    texcoord = in_Texcoord;
    vec3 offset = (Model_TransformMatrix * vec4(in_Position, 1.0)).xyz;

    // The direction of this point of the sky in the unmirrored world, for the glow around the light.
    bool mirrored = determinant(mat3(Model_TransformMatrix)) < 0.0;
    skyDirection = mirrored ? offset * vec3(1.0, -1.0, 1.0) : offset;

    // In the mirrored scene only the sky above the horizon is reflected; a few degrees of margin
    // keep the water's ripples from reaching past the reflected horizon. Elsewhere nothing is cut
    // (llvmpipe clips by a written distance even while clip distance 0 is disabled).
    gl_ClipDistance[0] = mirrored ? 5.0 - offset.y : 1.0;

    if (drawnFromLight()) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    vec4 clip = Camera_ProjectionMatrix
              * (Camera_TransformMatrix * (Camera_InverseTranslationMatrix * vec4(offset, 1.0)));
    // Just inside the far plane, whatever the sphere's size.
    clip.z = 0.999999 * clip.w;
    gl_Position = clip;
}
