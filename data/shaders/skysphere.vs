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

// The sphere's rings: ring 0 is the top, ring 28 the bottom (texture coordinate y = ring / 28),
// and column c sits at longitude (c - 1) turns / 40 (texture coordinate x = c / 40).
const float bandCount = 28.0;
const float segmentCount = 40.0;

// The unit-sphere point of a ring and column, in the sphere's own space, with the same rounded
// half and full turns as the node that builds the sphere, so a moved point lands on its ring.
vec3 spherePoint(float ring, float column)
{
    float latitude = (ring / bandCount - 0.5) * 3.1415926;
    float longitude = (column - 1.0) * 6.2831852 / segmentCount;
    return vec3(cos(longitude) * cos(latitude), sin(longitude) * cos(latitude), -sin(latitude));
}

// The water, a square of half-width 100 at height 0, is drawn after the sky and hides every
// direction whose ray meets it inside the square and nearer than the far plane (100). Seen from
// above the water, those are all directions at least a certain angle below the horizon; this is
// the first ring of the sphere (counted from the top) that lies wholly among them, or 28.
float firstHiddenRing(vec3 viewer)
{
    float toEdge = 100.0 - max(abs(viewer.x), abs(viewer.z));
    if (viewer.y <= 0.2 || viewer.y >= 98.0 || toEdge <= 0.0)
        return bandCount;
    float depression = max(asin(viewer.y / 98.0), atan(viewer.y, toEdge));
    return min(ceil((depression / 3.1415926 + 0.5) * bandCount), bandCount);
}

void main()
{
    texcoord = in_Texcoord;
    vec3 point = in_Position;

    // In the main pass the sky below the first hidden ring is never seen: every ring below it takes
    // its place, so the bands under it have no area and are not drawn. (The moved points are that
    // ring's own, worked out here; the band just under it keeps at most a sliver along the ring.)
    float ring = round(in_Texcoord.y * bandCount);
    bool mirrored = determinant(mat3(Model_TransformMatrix)) < 0.0;
    float hiddenRing = firstHiddenRing(Camera_InverseTranslationMatrix[3].xyz);
    if (!mirrored && ring > hiddenRing)
        point = spherePoint(hiddenRing, round(in_Texcoord.x * segmentCount));
    vec3 offset = (Model_TransformMatrix * vec4(point, 1.0)).xyz;

    // The direction of this point of the sky in the unmirrored world, for the glow around the light.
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
