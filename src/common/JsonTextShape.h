#pragma once

#include <array>
#include <cstddef>
#include <string_view>

/// How deep and how many the arrays and objects of a JSON text are, measured on the raw text
/// without parsing it, so that a hostile file is refused before a parser or a recursive walk
/// meets it. The text need not be valid JSON.
struct JsonTextShape {
    static constexpr std::size_t kCountedDepths = 8;

    int deepest = 0;             ///< the deepest nesting; 0 for a bare number or string
    std::size_t containers = 0;  ///< arrays and objects in all
    /// containersAt[d - 1]: the arrays and objects opened at depth d (the outermost is depth 1),
    /// for the first kCountedDepths depths.
    std::array<std::size_t, kCountedDepths> containersAt{};

    static JsonTextShape Measure(std::string_view text);
};
