// The names under which the pipeline's render targets register their textures in the
// TextureManager: the targets are built with these names, and every node that samples a
// target's image binds it by the same name (the programs only see sampler uniforms).
#pragma once

// Shadow map: the float target the light-view pass draws into (occluder distance in red).
inline constexpr const char* shadowMapTextureName = "fbo_light_color";
// Scene target: the main pass's colour and its readable depth.
inline constexpr const char* sceneColorTextureName = "fbo_scene";
inline constexpr const char* sceneDepthTextureName = "fbo_scene_Z";
// The terrain seen through the water, and the mirrored island and sky the water reflects.
inline constexpr const char* refractionTextureName = "scene_refraction";
inline constexpr const char* reflectionTextureName = "scene_reflection";
// The bloom chain: bright parts blurred vertically, then horizontally, then the bloom image.
inline constexpr const char* bloomVerticalTextureName = "bloom-blurred-vertical";
inline constexpr const char* bloomHorizontalTextureName = "bloom-blurred-horizontal";
inline constexpr const char* bloomTextureName = "fbo_bloom";
