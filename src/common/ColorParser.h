#pragma once

#include <string_view>

#include <glm/glm.hpp>

/// Colours from HTML-style text.
struct ColorParser {
    /// "#RRGGBB" or "#RRGGBBAA" (hex digits in either case) as red, green, blue, alpha in 0..1;
    /// opaque white when the text does not parse.
    static glm::vec4 ColorByString(std::string_view htmlValue);
};
