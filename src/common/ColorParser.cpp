#include "common/ColorParser.h"

#include <optional>

namespace {

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

}  // namespace

glm::vec4 ColorParser::ColorByString(std::string_view htmlValue) {
    const glm::vec4 white(1.0f);
    if (htmlValue.size() != 7 && htmlValue.size() != 9) return white;
    if (htmlValue[0] != '#') return white;
    glm::vec4 c(1.0f);
    const std::size_t channels = (htmlValue.size() - 1) / 2;
    for (std::size_t i = 0; i < channels; ++i) {
        const auto hi = HexDigit(htmlValue[1 + 2 * i]);
        const auto lo = HexDigit(htmlValue[2 + 2 * i]);
        if (!hi || !lo) return white;
        c[static_cast<int>(i)] = static_cast<float>(*hi * 16 + *lo) / 255.0f;
    }
    return c;
}
