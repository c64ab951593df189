#include "objects/InteractiveColorsHelper.h"

#include <string_view>

#include "common/ColorParser.h"

namespace {

// The texture's colour columns: orange, blue, red, purple, yellow from the left.
constexpr float kColumnWidth = 0.125f;

std::string_view ColorString(InteractiveColors c) {
    switch (c) {
        case InteractiveColors::orange:
            return "#FF9400ff";
        case InteractiveColors::blue:
            return "#028fd0ff";
        case InteractiveColors::red:
            return "#e70014ff";
        case InteractiveColors::purple:
            return "#be40ffff";
        case InteractiveColors::yellow:
            return "#fffd25ff";
    }
    return {};
}

}  // namespace

glm::vec4 InteractiveColorsHelper::GetColorByInteractiveColor(InteractiveColors interactiveColor) {
    const std::string_view text = ColorString(interactiveColor);
    if (text.empty()) return {0.0f, 0.0f, 0.0f, 1.0f};
    return ColorParser::ColorByString(text);
}

float InteractiveColorsHelper::ColorColumnOffset(InteractiveColors interactiveColor) {
    return static_cast<float>(interactiveColor) * kColumnWidth;
}

void InteractiveColorsHelper::SetUVByColor(engine::Material& material,
                                           InteractiveColors interactiveColor) {
    const int index = static_cast<int>(interactiveColor);
    if (index < 0 || index >= kInteractiveColorCount) return;
    // "_uvOffset" alone would draw red as orange, purple as blue and leave a yellow object in
    // its previous colour; the column of the colour itself is what the renderer shows.
    material.SetVector("_uvColorOffset",
                       glm::vec4(ColorColumnOffset(interactiveColor), 0.0f, 0.0f, 0.0f));
    float offset = 0.0f;
    switch (interactiveColor) {
        case InteractiveColors::orange:
        case InteractiveColors::red:
            offset = 0.0f;
            break;
        case InteractiveColors::blue:
        case InteractiveColors::purple:
            offset = 0.125f;
            break;
        default:
            return;  // yellow keeps the material's own "_uvOffset"
    }
    material.SetVector("_uvOffset", glm::vec4(offset, 0.0f, 0.0f, 0.0f));
}
