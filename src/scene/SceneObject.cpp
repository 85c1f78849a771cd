// SceneObject: the depth-first traversal that turns the scene tree into the passes of a frame,
// and the uploads that give every program the camera, model and normal matrices and the light.
#include "scene/SceneObject.h"

#include "camera/Camera.h"
#include "foundation/Matrix3.h"
#include "resources/ShaderManager.h"

#include <GL/glew.h>

SceneObject::SceneObject() : renderPass(MainPass) {}

SceneObject::~SceneObject() = default;

void SceneObject::preRender() {}

void SceneObject::render() {}

void SceneObject::traverse(Matrix4 parentWorld, RenderPass pass)
{
    renderPass = pass;
    preRender(); // may change renderPass for the whole subtree
    worldMatrix = parentWorld * localMatrix;

    // Indexed, with the size re-read each step, so the walk stays valid should the list grow meanwhile.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->traverse(worldMatrix, renderPass);

    // Goes into whatever program is current after the children; drawing nodes upload again into their own.
    uploadMatrices(true);
    render();
}

void SceneObject::setLocalMatrix(Matrix4 matrix)
{
    localMatrix = matrix;
}

void SceneObject::addChild(SceneObject* child)
{
    children.push_back(child);
}

void SceneObject::uploadMatrices(bool withNormalMatrix)
{
    Shader& shader = ShaderManager::instance().currentShader();
    Camera& camera = Camera::instance();

    // The three core matrices go out even to location -1, which GL ignores.
    glUniformMatrix4fv(shader.uniformLocation("Camera_ProjectionMatrix"), 1, GL_FALSE, camera.projection.data());
    glUniformMatrix4fv(shader.uniformLocation("Camera_TransformMatrix"), 1, GL_FALSE, camera.view.data());
    glUniformMatrix4fv(shader.uniformLocation("Model_TransformMatrix"), 1, GL_FALSE, worldMatrix.data());

    // Only a few programs (motion and shadow lookups) declare these two.
    const GLint lastFrameLocation = shader.uniformLocation("Camera_TransformMatrix_LastFrame");
    if (lastFrameLocation != -1)
        glUniformMatrix4fv(lastFrameLocation, 1, GL_FALSE, camera.previousView.data());
    const GLint lightMatrixLocation = shader.uniformLocation("Camera_TempTransformMatrix");
    if (lightMatrixLocation != -1)
        glUniformMatrix4fv(lightMatrixLocation, 1, GL_FALSE, camera.lightViewProjection.data());

    if (withNormalMatrix) {
        // Normals transform by the inverse transpose of model-view, so non-uniform scales keep them perpendicular.
        const Matrix3 normalMatrix(inverseTranspose(camera.view * worldMatrix));
        glUniformMatrix3fv(shader.uniformLocation("NormalMatrix"), 1, GL_FALSE, normalMatrix.data());
    }

    uploadLightPosition();
}

void SceneObject::uploadLightPosition()
{
    const GLint location = ShaderManager::instance().currentShader().uniformLocation("Light0Position");
    if (location == -1)
        return; // the light position is only computed for programs that use it
    const Vector3 light = animatedLightPosition();
    glUniform4f(location, light.x, light.y, light.z, 1.0f);
}
