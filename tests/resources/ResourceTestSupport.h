// Test helpers for the resource tests: the lines a test made the Logger write to log.txt,
// the text of a FATAL report (thrown as std::runtime_error*), and small GLSL sources.
#pragma once

#include "foundation/Logger.h"
#include "support/TestPaths.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovrin_test {

// Sends every level to log.txt and hands out the lines written since the last call.
class LogLines {
public:
    LogLines() { Logger::instance().fileThreshold = 0; }

    std::vector<std::string> fresh()
    {
        const std::string all = readFile("log.txt");
        std::istringstream text(all.substr(seen));
        seen = all.size();
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

private:
    size_t seen = 0;
};

// Runs work that is expected to end in a FATAL report; returns the report's text, "" if none came.
template <class Work>
std::string fatalText(Work work)
{
    try {
        work();
    } catch (std::runtime_error* error) {
        const std::string text = error->what();
        delete error;
        return text;
    }
    return "";
}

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
