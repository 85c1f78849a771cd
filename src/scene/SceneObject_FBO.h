// SceneObject_FBO: a render target node. Its subtree draws into a framebuffer of its own whose
// colour (and for the scene target, depth) texture is registered by name in the TextureManager;
// leaving the subtree returns to the enclosing target (targets nest) or to the window.
#pragma once

#include "scene/SceneObject.h"

#include <GL/glew.h>

#include <deque>

class SceneObject_FBO : public SceneObject {
public:
    // Colour target: texture `colorName` (kept by pointer), sRGB8 or RGBA32F, plus a depth renderbuffer.
    SceneObject_FBO(int width, int height, const char* colorName, bool floatColor);
    // Scene target: colour texture "fbo_scene" plus a readable depth texture "fbo_scene_Z".
    SceneObject_FBO(int width, int height);
    // Deletes the GL objects; the texture registry entries stay.
    ~SceneObject_FBO() override;

    // The node owns GL objects, so it is not copied.
    SceneObject_FBO(const SceneObject_FBO&) = delete;
    SceneObject_FBO& operator=(const SceneObject_FBO&) = delete;

    // Saves the viewport, binds and clears the target, sizes the viewport, pushes the framebuffer.
    void preRender() override;
    // Pops the framebuffer, binds the enclosing one (or the window), restores the viewport.
    void render() override;

    // Framebuffers of the targets being drawn, innermost at the back; empty between frames.
    static std::deque<GLuint> framebufferStack;

    bool hasColorTexture;            // true for both kinds
    bool hasDepthTexture;            // scene target only
    bool hasDepthRenderbuffer;       // colour target only
    GLuint framebuffer;              // GL framebuffer name
    GLuint colorTexture;             // colour attachment
    GLuint depthTexture;             // depth attachment of the scene target, else 0
    GLuint depthRenderbuffer;        // depth attachment of the colour target, else 0
    int width;                       // target size in pixels
    int height;
    GLint savedViewport[4];          // viewport in force when preRender ran
    const char* colorTextureName;    // registered name of the colour texture (not owned)
    const char* depthTextureName;    // registered name of the depth texture, null for a colour target
};
