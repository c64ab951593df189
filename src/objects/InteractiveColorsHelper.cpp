#include "objects/InteractiveColorsHelper.h"

#include <string_view>

#include "common/ColorParser.h"

namespace {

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

void InteractiveColorsHelper::SetUVByColor(engine::Material& material,
                                           InteractiveColors interactiveColor) {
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
            return;  // yellow and anything unknown keep the material's own offset
    }
    material.SetVector("_uvOffset", glm::vec4(offset, 0.0f, 0.0f, 0.0f));
}
