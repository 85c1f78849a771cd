#version 330 core
// Plants with a colour map only ("phong_shader"): lit per pixel with the mesh normal, with
// filtered shadows.

uniform sampler2D color_texture;
uniform sampler2D shadowmap;
uniform vec4 Light0Position;

in vec3 worldPosition;
in vec3 worldNormal;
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
    vec3 albedo = filteredTexel(color_texture, texcoord, pixelSpan(texcoord)).rgb;
    fragColor = vec4(shadeLeaf(albedo, normal, normal), 1.0);
}
