#pragma once

#include <cstdint>
#include <span>

#include "save/nrbf/ObjectGraph.h"

namespace nrbf {

/// Reads a whole stream, header to MessageEnd, into the objects it defines. Knows the record
/// grammar but not the saved game. Throws ParseError for anything malformed: a cut-off
/// stream, an unknown record, a count larger than the bytes left could hold, an id defined
/// twice or never, trailing bytes, or nesting deeper than any saved game needs.
ObjectGraph ParseStream(std::span<const std::uint8_t> bytes);

}  // namespace nrbf
