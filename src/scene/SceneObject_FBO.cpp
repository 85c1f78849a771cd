// SceneObject_FBO: builds the off-screen framebuffers (bloom steps, reflection, refraction, the float
// shadow map and the scene target with its depth) and brackets each subtree's drawing with them.
// Leaves behind: the clear colour (0, 0, 0, 1) and clear depth 1.0 it sets on entry.
#include "scene/SceneObject_FBO.h"

#include "platform/WindowLayer.h"
#include "foundation/Logger.h"
#include "resources/TextureManager.h"
#include "scene/RenderTargetNames.h"

std::deque<GLuint> SceneObject_FBO::framebufferStack;

namespace {

// A width x height attachment texture on the active unit, edge-clamped, without data or mipmaps;
// leaves it bound.
GLuint createTargetTexture(int width, int height, GLint internalFormat, GLenum format, GLenum type, GLint filter)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return texture;
}

// A colour attachment, filtered linearly for the passes that sample it.
GLuint createColorTexture(int width, int height, GLint internalFormat)
{
    return createTargetTexture(width, height, internalFormat, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
}

// An incomplete target cannot be drawn into, so it ends the program.
void checkFramebufferComplete()
{
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Logger::instance().log(Logger::FATAL, "Failed to initialize FBO"); // throws
    else
        Logger::instance().log(Logger::DEBUG, "Initialized FBO");
}

} // namespace

SceneObject_FBO::SceneObject_FBO(int width, int height, const char* colorName, bool floatColor)
    : hasColorTexture(true), hasDepthTexture(false), hasDepthRenderbuffer(true), framebuffer(0),
      colorTexture(0), depthTexture(0), depthRenderbuffer(0), width(width), height(height),
      savedViewport{0, 0, 0, 0}, colorTextureName(colorName), depthTextureName(nullptr)
{
    TextureManager& textures = TextureManager::instance();

    // Create the texture on a borrowed unit so no unit a drawing node holds is disturbed.
    const GLint unit = textures.borrowUnit();
    glActiveTexture(GL_TEXTURE0 + unit);
    colorTexture = createColorTexture(width, height, floatColor ? GL_RGBA32F : GL_SRGB8_ALPHA8);
    glBindTexture(GL_TEXTURE_2D, 0);
    textures.returnUnit(unit);
    textures.registerTexture(colorTextureName, colorTexture);

    // Depth is needed for drawing but never sampled, so a renderbuffer does.
    glGenRenderbuffers(1, &depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    checkFramebufferComplete();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneObject_FBO::SceneObject_FBO(int width, int height)
    : hasColorTexture(true), hasDepthTexture(true), hasDepthRenderbuffer(false), framebuffer(0),
      colorTexture(0), depthTexture(0), depthRenderbuffer(0), width(width), height(height),
      savedViewport{0, 0, 0, 0}, colorTextureName(sceneColorTextureName),
      depthTextureName(sceneDepthTextureName)
{
    TextureManager& textures = TextureManager::instance();

    const GLint unit = textures.borrowUnit();
    glActiveTexture(GL_TEXTURE0 + unit);
    colorTexture = createColorTexture(width, height, GL_SRGB8_ALPHA8);

    // The final composition reads scene depth texel by texel, hence nearest filtering.
    depthTexture = createTargetTexture(width, height, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, GL_NEAREST);
    // The depth texture stays bound on the borrowed unit; the next bind there replaces it.

    textures.registerTexture(colorTextureName, colorTexture);
    textures.registerTexture(depthTextureName, depthTexture);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    checkFramebufferComplete();
    textures.returnUnit(unit);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneObject_FBO::~SceneObject_FBO()
{
    // Nodes are deleted at process exit, after the window library has taken the context away.
    if (!WindowLayer::hasCurrentContext())
        return;
    if (hasColorTexture)
        glDeleteTextures(1, &colorTexture);
    if (hasDepthTexture)
        glDeleteTextures(1, &depthTexture);
    if (hasDepthRenderbuffer)
        glDeleteRenderbuffers(1, &depthRenderbuffer);
    glDeleteFramebuffers(1, &framebuffer);
}

void SceneObject_FBO::preRender()
{
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    framebufferStack.push_back(framebuffer);
}

void SceneObject_FBO::render()
{
    if (!framebufferStack.empty())
        framebufferStack.pop_back(); // this node's own framebuffer
    // Back to the enclosing target, or to the window when this was the outermost one.
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferStack.empty() ? 0 : framebufferStack.back());
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}
