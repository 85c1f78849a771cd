// The files start-up registers: every GLSL program (by its name in ProgramNames.h) and every
// image texture, paths relative to the run directory. The registration reads them from here, and
// so do the tests and the tools that set up data of their own.
#pragma once

#include "scene/ProgramNames.h"

// One program and its two sources.
struct ProgramFiles {
    const char* name;
    const char* vertexShader;
    const char* fragmentShader;
};

// Registration order is index order in the ShaderManager: the first is program 0.
inline constexpr ProgramFiles startupPrograms[] = {
    {bloomStep1ProgramName, "shaders/bloom.vs", "shaders/bloom_step1.fs"},
    {bloomStep2ProgramName, "shaders/bloom.vs", "shaders/bloom_step2.fs"},
    {bloomStep3ProgramName, "shaders/bloom.vs", "shaders/bloom_step3.fs"},
    {bloomCombineProgramName, "shaders/bloom.vs", "shaders/bloom_combine.fs"},
    {phongProgramName, "shaders/phong_shading.vs", "shaders/phong_shading.fs"},
    {phongReflectionProgramName, "shaders/phong_shading_water-reflection.vs",
     "shaders/phong_shading_water-reflection.fs"},
    {bumpProgramName, "shaders/bump_shading.vs", "shaders/bump_shading.fs"},
    {parallaxProgramName, "shaders/bump_shading.vs", "shaders/parallax_shading.fs"},
    {simpleProgramName, "shaders/simple-shading.vs", "shaders/simple-shading.fs"},
    {skysphereProgramName, "shaders/skysphere.vs", "shaders/skysphere.fs"},
    {waterProgramName, "shaders/water.vs", "shaders/water.fs"},
    {heightmapProgramName, "shaders/heightmap.vs", "shaders/heightmap.fs"},
    {heightmapReflectProgramName, "shaders/heightmap-reflect.vs", "shaders/heightmap-reflect.fs"},
    {heightmapSimpleProgramName, "shaders/heightmap-simple.vs", "shaders/heightmap-simple.fs"},
    {lightSphereProgramName, "shaders/light-sphere.vs", "shaders/light-sphere.fs"},
};

// One image texture: the name nodes bind it by, its file, and how its texels are stored.
struct TextureFile {
    const char* name;
    const char* path;
    bool srgb; // colour images are stored as sRGB; height, normal and bump maps as linear data
};

inline constexpr TextureFile startupTextures[] = {
    {"water_bump", "textures/waterBump2.JPG", true},
    {"skysphere", "textures/skysphere2.jpg", true},
    {"heightmap", "textures/level1.png", false},
    {"terrain_detail1", "textures/terrain_gras.jpg", true},
    {"terrain_detail1_normal", "textures/terrain_gras_normal.jpg", false},
    {"terrain_detail1_bump", "textures/terrain_gras_bump.jpg", false},
    {"terrain_detail2", "textures/terrain_sand.jpg", true},
    {"terrain_detail2_normal", "textures/terrain_sand_normal.jpg", false},
    {"terrain_detail2_bump", "textures/terrain_sand_bump.jpg", false},
    {"terrain_detail3", "textures/stone09.jpg", true},
    {"terrain_detail3_normal", "textures/stone09n.jpg", false},
    {"terrain_detail3_bump", "textures/stone09b.jpg", false},
};
