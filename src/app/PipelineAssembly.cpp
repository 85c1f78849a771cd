// Application::assemblePipeline: builds the render pipeline as one scene tree in the first frame,
// and ownedNodes, which owns its nodes. For now the tree is an empty root group.
#include "app/PipelineAssembly.h"

#include "app/Application.h"
#include "scene/SceneObject.h"

OwnedNodeList ownedNodes;

OwnedNodeList::~OwnedNodeList()
{
    for (SceneObject* node : nodes)
        delete node;
}

SceneObject* OwnedNodeList::append(SceneObject* node)
{
    nodes.push_back(node);
    return node;
}

void Application::assemblePipeline()
{
    rootNode = ownedNodes.append(new SceneObject());
}
