#pragma once

#include <string_view>

namespace nrbf {

/// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. The format's
/// writers encode from UTF-16 text, so a stream with anything else is not one of theirs, and
/// the game hands these strings on to code that expects valid text.
bool IsValidUtf8(std::string_view text);

}  // namespace nrbf
