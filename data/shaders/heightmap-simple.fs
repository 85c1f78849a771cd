#version 330 core
// Terrain in the light-view pass, writing the shadow map ("fbo_light_color").

#include "shadow_map.glsl"
#include "light_depth_output.glsl"
