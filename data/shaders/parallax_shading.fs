#version 330 core
// Plants with colour, normal and height maps ("parallax_shader"): one height-map texel shifts
// the texture coordinates along the view direction (raised veins stand out as the view turns),
// then the normal map bends the shading normal in the mesh's tangent frame (x along increasing
// u, y along increasing v); filtered shadows.

uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D height_texture;
uniform sampler2D shadowmap;
uniform vec4 Light0Position;

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 toViewer;
in vec2 texcoord;
in vec4 lightClip;
out vec4 fragColor;

// Height-map units in texture-coordinate units; leaves are thin, so the shift stays small.
const float parallaxScale = 0.012;

#include "texel_wrap.glsl"
#include "texel_fetch.glsl"
#include "shadow_map.glsl"
#include "shadow_lookup_texel.glsl"
#include "shadow_lookup.glsl"
#include "light_colours.glsl"
#include "leaf_lighting.glsl"

void main()
{
    vec3 normal = normalize(worldNormal);
    vec3 tangent = normalize(worldTangent - normal * dot(normal, worldTangent));
    vec3 bitangent = cross(normal, tangent);
    float span = pixelSpan(texcoord);

    // The shift follows the view's slant across the leaf, at most parallaxScale at grazing views.
    vec3 toEye = normalize(toViewer);
    vec2 slant = vec2(dot(toEye, tangent), dot(toEye, bitangent));
    float height = nearestTexel(height_texture, texcoord, span).r;
    vec2 uv = texcoord + parallaxScale * (height - 0.5) * slant;

    vec3 bent = filteredTexel(normal_texture, uv, span).xyz * 2.0 - 1.0;
    vec3 shading = normalize(tangent * bent.x + bitangent * bent.y + normal * bent.z);
    vec3 albedo = filteredTexel(color_texture, uv, span).rgb;
    fragColor = vec4(shadeLeaf(albedo, shading, normal), 1.0);
}
