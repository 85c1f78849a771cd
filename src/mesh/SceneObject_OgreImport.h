// SceneObject_OgreImport: the plant node. Built at pipeline assembly from the Ogre XML mesh and its
// textures, it draws up to 128 placed instances of the mesh with one instanced draw in every pass.
#pragma once

#include "foundation/Matrix4.h"
#include "mesh/Model.h"
#include "mesh/Modelsmanager.h"
#include "scene/SceneObject.h"

#include <GL/glew.h>

#include <functional>
#include <string>
#include <vector>

class SceneObject_OgreImport : public SceneObject {
public:
    // The instance limit: the length of the "Model_TransformMatrix" array the programs declare.
    static constexpr int maxInstances = 128;

    // Reads "models/Tovrin.mesh.xml", loads its textures (FATAL without the colour texture)
    // and uploads the first submesh; after a mesh-file error the node stays empty.
    SceneObject_OgreImport();
    // The same from another mesh file (the textures follow its stem).
    explicit SceneObject_OgreImport(const std::string& meshFileName);
    // Shares the source's GL objects and textures; copies its local matrix and children,
    // starts with no instances. Makes no GL call.
    SceneObject_OgreImport(const SceneObject_OgreImport& source);
    SceneObject_OgreImport& operator=(const SceneObject_OgreImport&) = delete;
    // Deletes no GL object and no texture: a copy may still draw from them.
    ~SceneObject_OgreImport() override;

    // Adds one placement relative to the node; FATAL beyond maxInstances.
    void addInstance(Matrix4 instance);
    // Draws every instance with the program of the pass and textures; leaves the VAO bound. The
    // mirrored pass draws only the instances that can reach its picture.
    void render() override;
    // Sends world * instance for every instance as the "Model_TransformMatrix" array.
    void uploadInstances();
    // The same for the instances whose bound reaches into the camera's view and above the water
    // plane, in list order; returns how many were sent.
    int uploadInstancesInMirroredView();
    // The same for the main pass of the studio's preview: the instances whose bound reaches into
    // the camera's view no deeper than previewDepth; returns how many were sent.
    int uploadInstancesNearInView();

    // The stem that names the textures: cut at the first '.', then drop through the first '/'.
    static std::string textureStemOf(const std::string& meshFileName);

    Modelsmanager modelsManager;    // this node's own reader registry
    Model* model = nullptr;         // the loaded mesh, only during construction
    std::string textureStem;        // "Tovrin" for "models/Tovrin.mesh.xml"
    std::vector<Matrix4> instances; // placements, in the order added
    GLuint vertexArray = 0;         // VAO, shared with copies
    GLuint vertexBuffer = 0;        // interleaved 44-byte vertices: position, tangent, normal, texcoord
    GLuint indexBuffer = 0;         // triangle indices of the first submesh
    GLint indexCount = 0;           // 3 * faceCount of the first submesh; 0 for an empty node
    bool hasColorTexture = false;   // stem + "Color" loaded
    bool hasBumpTexture = false;    // stem + "Bump" loaded
    bool hasNormalTexture = false;  // stem + "Normal" loaded
    Vector3 boundCentre;            // a sphere around every vertex of the drawn submesh, in its own space
    float boundRadius = 0.0f;
    // Set only by the studio's preview: the main pass draws the instances in view and nearer than
    // this (world units along the view). 0, as in tovrin and a render: every instance is drawn.
    float previewDepth = 0.0f;

private:
    // Instance k's bounding sphere in the world, and whether its matrix mirrors.
    void placedBound(size_t k, Vector3& centre, float& radius, bool& mirrored) const;
    // Sends world * instance for the instances whose world bounding sphere `drawn` keeps, in list
    // order; returns how many were sent.
    int uploadInstancesThat(const std::function<bool(const Vector3& centre, float radius, bool mirrored)>& drawn);
    // Writes world * instance k into slot `slot` of the shared staging array.
    void stageInstance(int slot, size_t k) const;
    // Sends the whole staging array (all maxInstances matrices) to the current program.
    static void sendStagedInstances();
};
