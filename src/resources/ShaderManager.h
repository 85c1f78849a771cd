// The process-wide registry of named GLSL programs: which one is current, a stack of earlier
// current programs for nodes that switch and restore, and the lock that forces one program on a subtree.
#pragma once

#include "resources/Shader.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class ShaderManager {
public:
    // The one manager; it exists before main() runs and lives until the process exits.
    static ShaderManager& instance();

    // Builds a program from the two files (FATAL on failure) and registers it under name.
    void addShader(const std::string& name, const std::string& vertexPath, const std::string& fragmentPath);
    // Makes the first program registered under name current; does nothing while locked.
    void activateShader(const std::string& name);
    // Pushes the current program's index onto programStack, locked or not.
    void pushShader();
    // Pops programStack and makes that program current again; does nothing while locked.
    void restoreShader();
    // The current program.
    Shader& currentShader();

    int32_t currentIndex = 0;         // index of the current program in shaders
    std::vector<Shader*> shaders;     // programs in registration order (never deleted)
    std::vector<std::string> names;   // internal names, parallel to shaders
    std::deque<int32_t> programStack; // earlier current programs, pushed and popped at the back
    bool locked = false;              // while set, activateShader and restoreShader do nothing

    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

private:
    ShaderManager() = default;
    static ShaderManager theManager;
};
