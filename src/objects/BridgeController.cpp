/*
 * Colours the meshes of a bridge once, at Start, from its bridgeColor. Every direct child of
 * "Meshes" with a MeshRenderer is set up; deeper nodes are not visited.
 */
#include "objects/BridgeController.h"

#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "objects/InteractiveColorsHelper.h"

void BridgeController::Start() {
    engine::Node* meshes = node()->FindChild("Meshes");
    if (!meshes) return;
    for (const auto& child : meshes->children()) {
        auto* renderer = child->GetComponent<engine::MeshRenderer>();
        if (!renderer) continue;
        // Held by reference, so that the settings below reach the renderer's material and not a
        // copy.
        engine::Material& material = renderer->material();
        InteractiveColorsHelper::SetUVByColor(material, bridgeColor);
        // Blue and red bridges get a darker shadow band.
        if (bridgeColor == InteractiveColors::blue || bridgeColor == InteractiveColors::red) {
            material.SetColor("_BaseColor", glm::vec4(0.33f, 0.33f, 0.33f, 1.0f));
            material.SetFloat("_TexAtten", 0.8f);
        }
    }
}
