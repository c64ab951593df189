#pragma once

namespace engine::math {

/// t − floor(t ÷ length) × length, clamped to [0, length]: t folded into one period.
float Wrap(float t, float length);
/// The signed smallest turn in degrees from one angle to another, in (−180, 180].
float AngleDiff(float from, float to);
/// from + AngleDiff(from, to) × t, with t clamped to [0, 1]; takes the short way round.
float AngleLerp(float from, float to, float t);

}  // namespace engine::math
