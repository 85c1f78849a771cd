// Modelsmanager: reads Ogre XML mesh files into Models and keeps them by name.
// Used once at pipeline assembly by each plant node, which takes the Model out and deletes it.
#pragma once

#include "mesh/Model.h"

#include <cstdint>
#include <map>
#include <string>

class Modelsmanager {
public:
    // Largest vertexcount and faces count accepted; an XML file that large could not be read
    // into a document tree here anyway, so a bigger count is a broken or hostile file.
    static constexpr int32_t maxCount = 1 << 22;
    // Deepest element nesting accepted (the root element alone is 1); a real mesh needs 7, and
    // TinyXML's recursive parser stays far from the end of the stack at this depth.
    static constexpr int maxNestingDepth = 1000;

    // Loaded models by registry name; not owned: whoever takes a Model out deletes it.
    std::map<std::string, Model*> models;

    Modelsmanager() = default;
    // Discards the entries; deletes no Model.
    virtual ~Modelsmanager() = default;

    // Reads fileName into a new Model and registers it under name (an existing entry is kept).
    // Throws FileNotFound* or MeshParsingError*; after a throw nothing is registered.
    void loadModel(std::string name, std::string fileName);
    // The Model registered under name, or nullptr.
    Model* findModel(std::string name);
};
