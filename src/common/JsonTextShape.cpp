#include "common/JsonTextShape.h"

#include <algorithm>

JsonTextShape JsonTextShape::Measure(std::string_view text) {
    JsonTextShape shape;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            ++shape.containers;
            shape.deepest = std::max(shape.deepest, depth);
            if (static_cast<std::size_t>(depth) <= kCountedDepths)
                ++shape.containersAt[static_cast<std::size_t>(depth) - 1];
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return shape;
}
