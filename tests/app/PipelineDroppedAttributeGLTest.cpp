// A frame of the assembled pipeline after every program was rebuilt from a vertex stage that lacks
// one of the attributes the nodes feed, as a shader edited by hand may: the nodes leave out what
// the linked program does not have, and the frame raises no GL error.
#include "app/PipelineAssemblyGLFixture.h"

#include "resources/ProgramRebuild.h"
#include "resources/ShaderManager.h"
#include "resources/ShaderSource.h"
#include "support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace app_test;

namespace {

// The stand-in fragment stage of the fixture: reads texcoord, paints one colour.
const char* const fragmentSource =
    "#version 330 core\n"
    "in vec2 texcoord;\n"
    "out vec4 out_Color;\n"
    "void main() { out_Color = vec4(texcoord, 0.5, 1.0); }\n";

struct DroppedAttribute {
    const char* dropped; // for the failure message
    const char* vertexSource;
};

const DroppedAttribute droppedAttributes[] = {
    {"in_Texcoord",
     "#version 330 core\n"
     "in vec3 in_Position;\n"
     "uniform mat4 Camera_ProjectionMatrix;\n"
     "uniform mat4 Camera_TransformMatrix;\n"
     "uniform mat4 Model_TransformMatrix[128];\n"
     "out vec2 texcoord;\n"
     "void main()\n"
     "{\n"
     "    texcoord = vec2(0.25);\n"
     "    gl_Position = Camera_ProjectionMatrix * Camera_TransformMatrix\n"
     "                * Model_TransformMatrix[min(gl_InstanceID, 127)] * vec4(in_Position, 1.0);\n"
     "}\n"},
    {"in_Position",
     "#version 330 core\n"
     "in vec2 in_Texcoord;\n"
     "out vec2 texcoord;\n"
     "void main()\n"
     "{\n"
     "    texcoord = in_Texcoord;\n"
     "    gl_Position = vec4(in_Texcoord, 0.0, 1.0);\n"
     "}\n"},
    {"every attribute",
     "#version 330 core\n"
     "out vec2 texcoord;\n"
     "void main()\n"
     "{\n"
     "    texcoord = vec2(0.25);\n"
     "    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);\n"
     "}\n"},
};

TEST_F(PipelineAssemblyGLTest, AFrameDrawnWithProgramsThatDropAnAttributeRaisesNoGLError)
{
    application->renderFrame();
    ShaderManager& manager = ShaderManager::instance();
    ShaderSource fragment;
    fragment.assign("shaders/stand-in.fs", fragmentSource);
    for (const DroppedAttribute& row : droppedAttributes) {
        SCOPED_TRACE(row.dropped);
        ShaderSource vertex;
        vertex.assign("shaders/stand-in.vs", row.vertexSource);
        for (Shader* shader : manager.shaders) {
            std::vector<std::string> errors;
            const GLuint program = buildProgramFrom(vertex, fragment, errors);
            ASSERT_NE(program, 0u) << (errors.empty() ? "" : errors[0]);
            replaceProgram(*shader, program);
        }
        tovrin_test::clearGLErrors();
        application->renderFrame();
        tovrin_test::expectNoGLErrors();
        tovrin_test::clearGLErrors();
    }
}

} // namespace
