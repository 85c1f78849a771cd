// SceneObject_OgreImport: the plant node. At pipeline assembly it reads the mesh, loads the textures
// named after it and uploads the first submesh; in every pass it draws all its instances at once.
#include "mesh/SceneObject_OgreImport.h"

#include "foundation/Logger.h"
#include "foundation/RuntimeSwitch.h"
#include "mesh/Error.h"
#include "mesh/Submesh.h"
#include "resources/GLError.h"
#include "resources/ShaderManager.h"
#include "resources/VertexAttribute.h"
#include "resources/TextureManager.h"
#include "scene/ProgramNames.h"
#include "scene/RenderTargetNames.h"
#include "scene/ViewFrustum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

namespace {

// Plant instances that cannot reach the mirrored picture are left out of its draw.
RuntimeSwitch mirroredPlantCulling("mirror-plant-culling",
                                   "plant instances outside the mirrored view or below the water left undrawn");

// One vertex record: position, tangent, normal, texture coordinate; 11 floats, no padding.
constexpr GLsizei vertexStride = 11 * sizeof(float);
constexpr size_t positionOffset = 0;
constexpr size_t tangentOffset = 12;
constexpr size_t normalOffset = 24;
constexpr size_t texcoordOffset = 36;

// Shared by every plant node: the composed instance matrices, sent whole on every draw.
// Entries past a node's instance count are never reached by its draw.
float instanceStaging[SceneObject_OgreImport::maxInstances * 16];

// Packs the submesh's separate arrays into the interleaved records the vertex buffer holds.
std::vector<float> interleave(const Submesh& submesh)
{
    std::vector<float> records(11 * size_t(submesh.vertexCount));
    for (size_t i = 0; i < size_t(submesh.vertexCount); ++i) {
        float* record = &records[11 * i];
        std::memcpy(record + positionOffset / 4, &submesh.positions[3 * i], 3 * sizeof(float));
        std::memcpy(record + tangentOffset / 4, &submesh.tangents[3 * i], 3 * sizeof(float));
        std::memcpy(record + normalOffset / 4, &submesh.normals[3 * i], 3 * sizeof(float));
        std::memcpy(record + texcoordOffset / 4, &submesh.texcoords[2 * i], 2 * sizeof(float));
    }
    return records;
}

// The sphere around the submesh's vertices: centred in their bounding box, reaching the farthest.
void boundingSphere(const Submesh& submesh, Vector3& centre, float& radius)
{
    if (submesh.vertexCount == 0)
        return;
    Vector3 low(submesh.positions[0], submesh.positions[1], submesh.positions[2]);
    Vector3 high = low;
    for (size_t i = 0; i < size_t(submesh.vertexCount); ++i) {
        const float* p = &submesh.positions[3 * i];
        low = Vector3(std::min(low.x, p[0]), std::min(low.y, p[1]), std::min(low.z, p[2]));
        high = Vector3(std::max(high.x, p[0]), std::max(high.y, p[1]), std::max(high.z, p[2]));
    }
    centre = (low + high) * 0.5f;
    double farthest = 0.0;
    for (size_t i = 0; i < size_t(submesh.vertexCount); ++i) {
        const float* p = &submesh.positions[3 * i];
        const double dx = p[0] - double(centre.x), dy = p[1] - double(centre.y), dz = p[2] - double(centre.z);
        farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
    }
    radius = float(std::sqrt(farthest));
}

// The longest of the three axes of a matrix's linear part: how much it can stretch a radius.
float largestAxisScale(const Matrix4& m)
{
    float largest = 0.0f;
    for (int column = 0; column < 3; ++column)
        largest = std::max(largest, length(Vector3(m(0, column), m(1, column), m(2, column))));
    return largest;
}

// The determinant of a matrix's linear part; negative where it mirrors.
float linearDeterminant(const Matrix4& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1));
}

// Binds a named texture for a sampler the program declares; true if it now holds a unit.
bool bindSampler(Shader& shader, const char* sampler, bool available, const std::string& texture)
{
    const GLint location = shader.uniformLocation(sampler);
    if (!available || location == -1) {
        return false;
    }
    glUniform1i(location, TextureManager::instance().bindTexture(texture));
    return true;
}

}  // namespace

SceneObject_OgreImport::SceneObject_OgreImport() : SceneObject_OgreImport("models/Tovrin.mesh.xml") {}

SceneObject_OgreImport::SceneObject_OgreImport(const std::string& meshFileName)
{
    // A broken mesh file is reported and leaves the node empty: the program goes on without plants.
    try {
        modelsManager.loadModel(meshFileName, meshFileName);
    } catch (Error* error) {
        std::cerr << "FEHLER: ";
        error->print();
        error->print();
        delete error;
    }
    model = modelsManager.findModel(meshFileName);
    textureStem = textureStemOf(meshFileName);

    // The colour texture is required; bump and normal maps only select richer programs.
    TextureManager& textures = TextureManager::instance();
    hasColorTexture =
        textures.loadTexture(textureStem + "Color", "textures/" + textureStem + ".color.jpg", true);
    if (!hasColorTexture) {
        Logger::instance().log(Logger::FATAL, "Could not read color texture for model " + textureStem);
    }
    hasBumpTexture = textures.loadTexture(textureStem + "Bump", "textures/" + textureStem + ".bump.jpg", false);
    hasNormalTexture =
        textures.loadTexture(textureStem + "Normal", "textures/" + textureStem + ".normal.jpg", false);

    // The VAO and both buffers stay bound; attributes are pointed at the buffer in every render step.
    beginGLErrorCheck();
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);

    // Without a model the buffers stay empty and every draw covers zero indices.
    const Submesh* submesh = model != nullptr ? model->getSubmeshes().front() : nullptr;
    const std::vector<float> records = submesh != nullptr ? interleave(*submesh) : std::vector<float>();
    if (submesh != nullptr)
        boundingSphere(*submesh, boundCentre, boundRadius);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(records.size() * sizeof(float)), records.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    indexCount = submesh != nullptr ? 3 * submesh->faceCount : 0;
    const int32_t* indices = submesh != nullptr ? submesh->indices.get() : nullptr;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount) * 4, indices, GL_STATIC_DRAW);
    endGLErrorCheck();

    Logger& logger = Logger::instance();
    logger.log(Logger::DEBUG,
               "Created new SceneObject_OgreImporter1 instance, loaded mesh from \"" + meshFileName + "\"");
    logger.log(Logger::DEBUG, "  found corresponding textures:");
    logger.log(Logger::DEBUG, "   " + textureStem + ".color.jpg");
    if (hasBumpTexture) {
        logger.log(Logger::DEBUG, "   " + textureStem + ".bump.jpg");
    }
    if (hasNormalTexture) {
        logger.log(Logger::DEBUG, "   " + textureStem + ".normal.jpg");
    }

    // The GPU holds the geometry now; further submeshes of the file are never drawn.
    delete model;
    model = nullptr;
}

SceneObject_OgreImport::SceneObject_OgreImport(const SceneObject_OgreImport& source)
    : SceneObject(),
      textureStem(source.textureStem),
      vertexArray(source.vertexArray),
      vertexBuffer(source.vertexBuffer),
      indexBuffer(source.indexBuffer),
      indexCount(source.indexCount),
      hasColorTexture(source.hasColorTexture),
      hasBumpTexture(source.hasBumpTexture),
      hasNormalTexture(source.hasNormalTexture),
      boundCentre(source.boundCentre),
      boundRadius(source.boundRadius)
{
    localMatrix = source.localMatrix;
    children = source.children;
}

SceneObject_OgreImport::~SceneObject_OgreImport() = default;

void SceneObject_OgreImport::addInstance(Matrix4 instance)
{
    if (instances.size() >= size_t(maxInstances)) {
        Logger::instance().log(Logger::FATAL, "Only 128 instances of an object are allowed!");
    }
    instances.push_back(instance);
}

std::string SceneObject_OgreImport::textureStemOf(const std::string& meshFileName)
{
    std::string stem = meshFileName.substr(0, meshFileName.find('.'));
    const size_t slash = stem.find('/');
    if (slash != std::string::npos) {
        stem.erase(0, slash + 1);
    }
    return stem;
}

// Leaves GL state changed: the VAO stays bound with its attribute arrays enabled, and the
// active texture unit is the last one bound. Program stack and lock are left as found.
void SceneObject_OgreImport::render()
{
    ShaderManager& shaders = ShaderManager::instance();
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);

    // Inside a locked subtree (the mirrored scene) the locked program draws the plants.
    if (!shaders.locked) {
        shaders.pushShader();
    }
    if (renderPass == LightViewPass) {
        shaders.activateShader(simpleProgramName);
    } else if (hasBumpTexture && hasNormalTexture) {
        shaders.activateShader(parallaxProgramName);
    } else if (hasNormalTexture) {
        shaders.activateShader(bumpProgramName);
    } else {
        shaders.activateShader(phongProgramName);
    }

    uploadMatrices(true);
    Shader& shader = shaders.currentShader();
    const Matrix4 identity;
    glUniformMatrix4fv(shader.uniformLocation("Model_TransformMatrix"), 1, GL_FALSE, identity.data());
    // The mirrored scene shows only what stood above the water, inside the view; instances that
    // cannot reach it are left out of the draw, the others keep their order.
    int drawnInstances = int(instances.size());
    if (renderPass == ReflectionPass && mirroredPlantCulling.on)
        drawnInstances = uploadInstancesInMirroredView();
    else if (renderPass == MainPass && previewDepth > 0.0f)
        drawnInstances = uploadInstancesNearInView();
    else
        uploadInstances();

    const GLint positionLocation = shader.attributeLocation("in_Position");
    const GLint tangentLocation = shader.attributeLocation("in_Tangent");
    const GLint normalLocation = shader.attributeLocation("in_Normal");
    const GLint texcoordLocation = shader.attributeLocation("in_Texcoord");
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    feedVertexAttribute(positionLocation, 3, GL_FLOAT, vertexStride, positionOffset);
    feedVertexAttribute(normalLocation, 3, GL_FLOAT, vertexStride, normalOffset);
    feedVertexAttribute(texcoordLocation, 2, GL_FLOAT, vertexStride, texcoordOffset);
    feedVertexAttribute(tangentLocation, 3, GL_FLOAT, vertexStride, tangentOffset);

    // Only samplers the program declares get a unit, and only those are released again.
    const bool colorBound = bindSampler(shader, "color_texture", hasColorTexture, textureStem + "Color");
    const bool normalBound = bindSampler(shader, "normal_texture", hasNormalTexture, textureStem + "Normal");
    const bool bumpBound = bindSampler(shader, "height_texture", hasBumpTexture, textureStem + "Bump");
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const bool shadowBound = bindSampler(shader, "shadowmap", true, shadowMapTextureName);

    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(drawnInstances));

    TextureManager& textures = TextureManager::instance();
    if (colorBound) {
        textures.releaseTexture(textureStem + "Color");
    }
    if (normalBound) {
        textures.releaseTexture(textureStem + "Normal");
    }
    if (bumpBound) {
        textures.releaseTexture(textureStem + "Bump");
    }
    if (shadowBound) {
        textures.releaseTexture(shadowMapTextureName);
    }
    shaders.restoreShader();
}

void SceneObject_OgreImport::uploadInstances()
{
    for (size_t k = 0; k < instances.size(); ++k)
        stageInstance(int(k), k);
    sendStagedInstances();
}

void SceneObject_OgreImport::placedBound(size_t k, Vector3& centre, float& radius, bool& mirrored) const
{
    const Matrix4 composed = worldMatrix * instances[k];
    centre = Vector3(composed(0, 0) * boundCentre.x + composed(0, 1) * boundCentre.y + composed(0, 2) * boundCentre.z +
                         composed(0, 3),
                     composed(1, 0) * boundCentre.x + composed(1, 1) * boundCentre.y + composed(1, 2) * boundCentre.z +
                         composed(1, 3),
                     composed(2, 0) * boundCentre.x + composed(2, 1) * boundCentre.y + composed(2, 2) * boundCentre.z +
                         composed(2, 3));
    radius = boundRadius * largestAxisScale(composed);
    mirrored = linearDeterminant(composed) < 0.0f;
}

int SceneObject_OgreImport::uploadInstancesInMirroredView()
{
    // The mirrored scene's programs place a vertex by its instance matrix alone and clip it at
    // the water plane of the unmirrored world (y = 0), so an instance whose bounding sphere lies
    // beyond a side of the camera's volume or wholly below the water cannot reach a pixel.
    const ViewFrustum view = ViewFrustum::ofCamera();
    return uploadInstancesThat([&view](const Vector3& centre, float radius, bool mirrored) {
        const float heightAboveWater = mirrored ? -centre.y : centre.y;
        return !view.excludes(centre, radius) && !(heightAboveWater + radius * 1.001f + 1e-3f < 0.0f);
    });
}

int SceneObject_OgreImport::uploadInstancesNearInView()
{
    // Outside the view an instance reaches no pixel; beyond previewDepth it covers so few pixels
    // of the small preview picture that leaving it out is what the preview trades for its speed.
    const ViewFrustum view = ViewFrustum::ofCamera();
    const double depth = previewDepth;
    return uploadInstancesThat([&view, depth](const Vector3& centre, float radius, bool) {
        return !view.excludes(centre, radius) && !(view.depthOf(centre, radius) > depth);
    });
}

int SceneObject_OgreImport::uploadInstancesThat(
    const std::function<bool(const Vector3& centre, float radius, bool mirrored)>& drawn)
{
    int sent = 0;
    for (size_t k = 0; k < instances.size(); ++k) {
        Vector3 centre;
        float radius = 0.0f;
        bool mirrored = false;
        placedBound(k, centre, radius, mirrored);
        if (drawn(centre, radius, mirrored))
            stageInstance(sent++, k);
    }
    sendStagedInstances();
    return sent;
}

void SceneObject_OgreImport::stageInstance(int slot, size_t k) const
{
    // Composed like a child's world matrix: the node's world on the left, the instance on the right.
    const Matrix4 composed = worldMatrix * instances[k];
    std::memcpy(&instanceStaging[16 * slot], composed.data(), 16 * sizeof(float));
}

void SceneObject_OgreImport::sendStagedInstances()
{
    glUniformMatrix4fv(ShaderManager::instance().currentShader().uniformLocation("Model_TransformMatrix"),
                       maxInstances, GL_FALSE, instanceStaging);
}
