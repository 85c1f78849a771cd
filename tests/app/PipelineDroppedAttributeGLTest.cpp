// A frame of the assembled pipeline after every program was rebuilt from a vertex stage that lacks
// attributes the nodes feed, as a shader edited by hand may: the nodes leave out what the linked
// program does not have, and the frame raises no GL error.
#include "app/PipelineAssemblyGLFixture.h"

#include "resources/ProgramRebuild.h"
#include "resources/ShaderManager.h"
#include "resources/ShaderSource.h"
#include "support/GLTestContext.h"
#include "support/TestPrograms.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace app_test;

namespace {

// The fixture's vertex stage with `declaration` removed and its use replaced by a constant.
struct Edit {
    const char* declaration;
    const char* use;
    const char* constant;
};
const Edit withoutPosition{"in vec3 in_Position;\n", "vec4(in_Position, 1.0)", "vec4(0.0, 0.0, 0.0, 1.0)"};
const Edit withoutTexcoord{"in vec2 in_Texcoord;\n", "texcoord = in_Texcoord;", "texcoord = vec2(0.25);"};

struct DroppedAttributes {
    const char* dropped; // for the failure message
    std::vector<Edit> edits;
};

std::string edited(std::string source, const std::vector<Edit>& edits)
{
    for (const Edit& edit : edits) {
        const size_t declared = source.find(edit.declaration);
        const size_t used = source.find(edit.use);
        EXPECT_TRUE(declared != std::string::npos && used != std::string::npos) << edit.declaration;
        if (declared == std::string::npos || used == std::string::npos)
            continue;
        source.replace(used, std::string(edit.use).size(), edit.constant);
        source.erase(declared, std::string(edit.declaration).size());
    }
    return source;
}

TEST_F(PipelineAssemblyGLTest, AFrameDrawnWithProgramsThatDropAnAttributeRaisesNoGLError)
{
    application->renderFrame();
    ShaderManager& manager = ShaderManager::instance();
    ShaderSource fragment;
    fragment.assign("shaders/stand-in.fs", standInFragmentSource);
    const DroppedAttributes rows[] = {
        {"in_Texcoord", {withoutTexcoord}},
        {"in_Position", {withoutPosition}},
        {"every attribute", {withoutPosition, withoutTexcoord}},
    };
    for (const DroppedAttributes& row : rows) {
        SCOPED_TRACE(row.dropped);
        ShaderSource vertex;
        vertex.assign("shaders/stand-in.vs", edited(tovrin_test::instancedVertexSource, row.edits));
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
