// Small GLSL sources for the resource tests, plus the shared log helpers (lines a test made the
// Logger write to log.txt, the text of a FATAL report).
#pragma once

#include "support/TestLog.h"
#include "support/TestPaths.h"

#include <string>

namespace tovrin_test {

// A vertex shader with one attribute (in_Position) and one uniform (Camera_TransformMatrix).
inline std::string plainVertexSource()
{
    return "#version 330 core\n"
           "in vec3 in_Position;\n"
           "uniform mat4 Camera_TransformMatrix;\n"
           "void main()\n"
           "{\n"
           "    gl_Position = Camera_TransformMatrix * vec4(in_Position, 1.0);\n"
           "}\n";
}

// A fragment shader whose only uniform, a colour, is called uniformName: programs built from it
// tell themselves apart by their active uniform.
inline std::string colourFragmentSource(const std::string& uniformName)
{
    return "#version 330 core\n"
           "uniform vec4 " + uniformName + ";\n"
           "out vec4 out_Color;\n"
           "void main()\n"
           "{\n"
           "    out_Color = " + uniformName + ";\n"
           "}\n";
}

} // namespace tovrin_test
