// The names under which start-up registers the GLSL programs in the ShaderManager: the
// registration table builds them under these names, and every node activates its program by the same.
#pragma once

// The bloom chain: bright parts of the scene, blurred vertically, then horizontally.
inline constexpr const char* bloomStep1ProgramName = "bloom-step1";
inline constexpr const char* bloomStep2ProgramName = "bloom-step2";
inline constexpr const char* bloomStep3ProgramName = "bloom-step3";
// The final pass into the window: scene plus bloom, haze and tone mapping.
inline constexpr const char* bloomCombineProgramName = "bloom-combine";
// The plants: lit, lit as the water mirrors them, bump-mapped, parallax-mapped, and the plain
// one the light-view pass draws them with.
inline constexpr const char* phongProgramName = "phong_shader";
inline constexpr const char* phongReflectionProgramName = "phong_shader-reflection";
inline constexpr const char* bumpProgramName = "bump_shader";
inline constexpr const char* parallaxProgramName = "parallax_shader";
inline constexpr const char* simpleProgramName = "simple_shader";
// The sky sphere and the water surface.
inline constexpr const char* skysphereProgramName = "skysphere";
inline constexpr const char* waterProgramName = "water";
// The terrain: in the main pass, mirrored under the water, and from the light.
inline constexpr const char* heightmapProgramName = "heightmap";
inline constexpr const char* heightmapReflectProgramName = "heightmap-reflect";
inline constexpr const char* heightmapSimpleProgramName = "heightmap-simple";
// The light's marker.
inline constexpr const char* lightSphereProgramName = "light-sphere";
