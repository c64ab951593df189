#pragma once

#include <cstdint>

/// The shape of a bridge piece.
enum class BridgeType : std::int32_t { startEnd = 0, corner = 1, straight3 = 2 };

inline constexpr std::int32_t kBridgeTypeCount = 3;
