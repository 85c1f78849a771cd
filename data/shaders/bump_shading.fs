#version 330 core
// Plants with a colour and a normal map ("bump_shader"): the normal map, in the tangent frame of
// the mesh (x along increasing u, y along increasing v), bends the shading normal; filtered
// shadows.

uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D shadowmap;
uniform vec4 Light0Position;

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 toViewer;
in vec2 texcoord;
in vec4 lightClip;
out vec4 fragColor;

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

    vec3 bent = filteredTexel(normal_texture, texcoord, span).xyz * 2.0 - 1.0;
    vec3 shading = normalize(tangent * bent.x + bitangent * bent.y + normal * bent.z);
    vec3 albedo = filteredTexel(color_texture, texcoord, span).rgb;
    fragColor = vec4(shadeLeaf(albedo, shading, normal), 1.0);
}
