#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "common/InteractiveColors.h"

// A board sketch: the plain-text form in which levels are drawn (see assets/levels/sketches/
// README.md). Parsing checks the text only; what the board means is checked by the builder.

namespace levels {

/// Where something stands in a sketch file, 1-based.
struct SketchPlace {
    int line = 0;
    int column = 0;
};

/// A fault in a sketch, reported as "file:line:column: message".
struct SketchError {
    std::string file;
    SketchPlace place;
    std::string message;

    std::string Text() const;
};

/// What one grid character stands for.
struct LegendEntry {
    enum class Kind {
        path,
        grass,
        water,
        empty,
        start,
        entry,
        package,
        windmill,
        seagull,
        coaster,
        can,
        gate,
        interactiveSwitch
    };
    /// One thing a switch does to a piece: moves it through offsets or turns it through angles.
    struct Link {
        char piece = 0;
        bool turn = false;
        std::vector<glm::vec2> offsets;  // x, z in tiles; the piece starts at offset (0, 0)
        std::vector<float> angles;       // degrees; the piece starts at 0
        SketchPlace place;
    };

    Kind kind = Kind::path;
    InteractiveColors color = InteractiveColors::orange;
    std::int32_t coasterType = 0;
    std::optional<float> turn;  // a gate's yaw
    std::vector<Link> moves;
    std::vector<Link> turns;
    SketchPlace place;
};

struct SketchSection {
    /// Rows as drawn, far (+z) first; row text starts after its '|'.
    std::vector<std::string> grid;
    std::vector<SketchPlace> gridPlaces;  // where each row's first cell stands
    std::vector<std::string> pieces;
    std::vector<SketchPlace> piecePlaces;
    /// World x, z of the bottom-left cell, when the sketch fixes it.
    std::optional<glm::ivec2> at;
    std::optional<std::array<std::int32_t, 3>> seed;
    SketchPlace place;
};

struct Sketch {
    std::string file;
    std::int32_t level = 1;
    InteractiveColors startColor = InteractiveColors::blue;
    std::map<char, LegendEntry> legend;
    std::vector<SketchSection> sections;

    /// The entry for a grid character: the sketch's own legend, then the built-in one.
    const LegendEntry* Lookup(char c) const;

    /// Parses sketch text; the first fault ends it.
    static std::optional<Sketch> Parse(const std::string& text, const std::string& file,
                                       SketchError& error);
};

/// The colour named (orange, blue, red, purple, yellow), if any.
std::optional<InteractiveColors> ColorNamed(const std::string& name);
/// The coaster piece type named (sCurve0 ... corkScrew1), if any.
std::optional<std::int32_t> CoasterTypeNamed(const std::string& name);

}  // namespace levels
