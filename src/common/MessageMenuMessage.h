#pragma once

#include <cstdint>

/// What the message menu is asked to say.
enum class MessageMenuMessage : std::int32_t { None = 0, Rate = 1 };
