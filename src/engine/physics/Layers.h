#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A set of physics layers: bit n stands for layer n.
using LayerMask = std::uint32_t;

/// The project's layer table: names to layer numbers 0 to 31.
class Layers {
  public:
    static constexpr int kCount = 32;
    static constexpr LayerMask kAll = ~LayerMask{0};
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;
    static constexpr int kInteractive = 8;

    /// The layer with this name, or −1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, or "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// The mask of the named layers; an unknown name adds nothing and logs one line.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    /// The mask bit of one layer number (0 for a number outside 0 to 31).
    static LayerMask MaskOf(int layer);
    /// Names a layer (an empty name clears it); numbers outside 0 to 31 are ignored.
    static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
