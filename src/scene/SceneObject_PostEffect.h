// SceneObject_PostEffect: one full-screen image pass. Its render step draws a viewport-covering
// quad with a named program, feeding it up to three named textures as "texture1".."texture3";
// under a render target its output becomes that target's texture, under the root it reaches the window.
#pragma once

#include "scene/SceneObject.h"

#include <GL/glew.h>

#include <string>

class SceneObject_PostEffect : public SceneObject {
public:
    // Program and input names are copied; an empty texture2/texture3 name leaves that input unused.
    SceneObject_PostEffect(const std::string& programName, const std::string& texture1Name,
                           const std::string& texture2Name, const std::string& texture3Name);
    // The GL objects live until the context ends (nodes die at exit, after the context).
    ~SceneObject_PostEffect() override;

    // The node owns GL objects, so it is not copied.
    SceneObject_PostEffect(const SceneObject_PostEffect&) = delete;
    SceneObject_PostEffect& operator=(const SceneObject_PostEffect&) = delete;

    // Draws the quad with the program and textures; leaves program stack, lock and units as found.
    // Into the window, it first paints black what the viewport (the picture) leaves uncovered.
    void render() override;

    GLuint vertexBuffer;       // the quad: 4 vertices of 6 doubles (position, texture coordinates)
    GLuint vertexArray;        // attribute state, set up anew at every draw
    std::string programName;   // program to draw with
    std::string texture1Name;  // sampled as "texture1"; always used
    std::string texture2Name;  // sampled as "texture2"; empty = unused
    std::string texture3Name;  // sampled as "texture3"; empty = unused

    // True while the window's viewport (the picture) leaves part of the window uncovered; set by
    // whoever fits the picture into the window, at a resize, so a frame without bars asks GL nothing.
    static bool windowHasBars;
};
