#pragma once

#include <cstdint>

namespace engine {

/// What a distance beyond either end of a path gives: that end (stop), or the distance wrapped
/// round the path's length (loop, meant for closed paths).
enum class EndOfPath : std::uint8_t { stop, loop };

}  // namespace engine
