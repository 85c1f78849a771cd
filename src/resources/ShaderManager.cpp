// The process-wide registry of named GLSL programs: which one is current, a stack of earlier
// current programs for nodes that switch and restore, and the lock that forces one program on a subtree.
#include "resources/ShaderManager.h"

#include "foundation/Logger.h"

// Constructed with the other static objects, before main() runs.
ShaderManager ShaderManager::theManager;

ShaderManager& ShaderManager::instance()
{
    return theManager;
}

void ShaderManager::addShader(const std::string& name, const std::string& vertexPath,
                              const std::string& fragmentPath)
{
    // A failed build is FATAL inside the constructor, so only ready programs get registered.
    Shader* shader = new Shader(vertexPath.c_str(), fragmentPath.c_str());
    shaders.push_back(shader);
    names.push_back(name);
}

void ShaderManager::activateShader(const std::string& name)
{
    if (locked)
        return;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            shaders[i]->activate();
            currentIndex = static_cast<int32_t>(i);
            return;
        }
    }
    Logger::instance().log(Logger::ERROR, "Could not activate shader with internal name \"" + name +
                                              "\", because it is not registered in ShaderManager");
}

void ShaderManager::pushShader()
{
    programStack.push_back(currentIndex);
}

void ShaderManager::restoreShader()
{
    if (locked)
        return;
    // More restores than pushes: keep the current program rather than read past the stack.
    if (programStack.empty()) {
        Logger::instance().log(Logger::ERROR,
                               "Could not restore shader, because no shader was pushed before");
        return;
    }
    currentIndex = programStack.back();
    programStack.pop_back();
    shaders[currentIndex]->activate();
}

Shader& ShaderManager::currentShader()
{
    return *shaders[currentIndex];
}
