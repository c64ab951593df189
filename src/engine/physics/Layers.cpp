/*
 * Translates layer names to numbers and back through one shared table of names, and turns either
 * into bit masks. Renaming a layer changes what later lookups find, but not masks already built.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// The built-in layers keep the numbers that the level and template data were authored with.
std::array<std::string, Layers::kCount>& Table() {
    // Filled on the first call, so static initialisers elsewhere can already use it; slots not
    // named here stay empty strings.
    static std::array<std::string, Layers::kCount> table = [] {
        std::array<std::string, Layers::kCount> t;
        t[0] = "Default";
        t[1] = "TransparentFX";
        t[2] = "Ignore Raycast";
        t[4] = "Water";
        t[Layers::kUI] = "UI";
        t[Layers::kInteractive] = "Interactive";
        return t;
    }();
    return table;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    const auto& t = Table();
    for (int i = 0; i < kCount; ++i) {
        // If two layers share a name, the lowest number wins.
        if (t[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Table()[static_cast<std::size_t>(layer)];
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Debug::Log("Layers::GetMask: no layer named '" + std::string(name) + "'");
            // An unknown name adds no bit; the remaining names still count.
            continue;
        }
        mask |= MaskOf(layer);
    }
    return mask;
}

LayerMask Layers::MaskOf(int layer) {
    // The range is checked first because shifting by a negative or too large count is undefined.
    // Layer 4 gives 16.
    return layer >= 0 && layer < kCount ? LayerMask{1} << layer : 0;
}

void Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return;
    Table()[static_cast<std::size_t>(layer)] = std::move(name);
}

}  // namespace engine
