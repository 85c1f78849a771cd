// SceneObject: the base of every node in the scene tree, and on its own the plain group node.
// Once per frame the root is traversed depth-first: each node's pre-render step, its children,
// the camera/model/normal matrix and light uploads into the current program, then its render step.
#pragma once

#include "foundation/Matrix4.h"

#include <vector>

// The pass a subtree is drawn in; a node hands its pass (after its pre-render step) to its children.
typedef int RenderPass;
const RenderPass MainPass = 0;       // the normal view of the scene
const RenderPass ReflectionPass = 1; // the mirrored scene below a water node
const RenderPass LightViewPass = 2;  // the scene drawn from the light into the shadow map

class SceneObject {
public:
    // Identity local and world matrices, no children.
    SceneObject();
    // Frees the child list only; the nodes themselves are owned elsewhere.
    virtual ~SceneObject();

    // Entering the node, before its children: subclasses bind targets, switch camera or pass.
    virtual void preRender();
    // Leaving the node, after its children and the matrix upload: draw, or undo preRender.
    virtual void render();
    // Stores the pass, runs preRender, world = parentWorld * local, children, uploads, render.
    virtual void traverse(Matrix4 parentWorld, RenderPass pass);

    // Replaces the transform relative to the parent.
    void setLocalMatrix(Matrix4 matrix);
    // Appends a child (not owned); a node may hang under several parents and is then drawn once per parent.
    void addChild(SceneObject* child);

    // Sends the camera, model and (if asked) normal matrices and the light position to the current program.
    void uploadMatrices(bool withNormalMatrix);
    // Sends "Light0Position" (w = 1) to the current program if it has that uniform.
    static void uploadLightPosition();

    RenderPass renderPass;              // pass of the latest traversal, as left by preRender
    Matrix4 localMatrix;                // transform relative to the parent
    Matrix4 worldMatrix;                // parent world * local, from the latest traversal
    std::vector<SceneObject*> children; // drawn in this order; not owned
};
