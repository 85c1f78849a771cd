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

const float gridStep = 1.0 / 256.0;
// A height-map value h stands for the world height 8 h - 2; the node scales the terrain by 25.
const float heightScale = 8.0 / 25.0;
const float heightBase = -2.0 / 25.0;

// The height at the height-map texel nearest to uv: red holds it in 1/255 steps, green the
// remainder of that rounding around 0.5. Reading the texel directly spares the vertex stage the
// sampler's anisotropic filtering, which software rendering pays for dearly.
float heightAt(vec2 uv)
{
    ivec2 size = textureSize(heightmap, 0);
    vec2 rg = texelFetch(heightmap, (ivec2(uv * vec2(size) + 0.5) + size) % size, 0).rg;
    return heightScale * (rg.r + (rg.g - 0.5) / 255.0) + heightBase;
}

void main()
{
    vec2 uv = in_Position.xz + vec2(float(gl_InstanceID) * gridStep, 0.0);
    vec3 local = vec3(uv.x, heightAt(uv), uv.y);

    float slopeX = heightAt(uv + vec2(gridStep, 0.0)) - heightAt(uv - vec2(gridStep, 0.0));
    float slopeZ = heightAt(uv + vec2(0.0, gridStep)) - heightAt(uv - vec2(0.0, gridStep));
    vec3 localNormal = vec3(-slopeX, 2.0 * gridStep, -slopeZ);

    vec4 world = Model_TransformMatrix * vec4(local, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(Model_TransformMatrix) * localNormal;
    lightClip = Camera_TempTransformMatrix * world;
    gl_Position = Camera_ProjectionMatrix * (Camera_TransformMatrix * world);
}
