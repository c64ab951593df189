#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "save/nrbf/SavedGameRecord.h"

namespace nrbf {

struct ReadResult {
    std::optional<SavedGameRecord> record;
    /// Why there is no record; empty when there is one.
    std::string error;

    explicit operator bool() const { return record.has_value(); }
};

/// Reads a stream that holds one GameData object, as BinaryFormatter writes it under any
/// library name: members matched by name, the hat enum as a class with `value__` (in full or
/// by ClassWithId, with any object ids), the hat list as a List<PlayerHats> whose `_size`
/// leading slots are read and whose spare slots are ignored. Anything else is rejected with
/// the reason in `error`. Never reads outside `bytes` and never allocates more than a small
/// multiple of its size.
ReadResult ReadSavedGame(std::span<const std::uint8_t> bytes);

}  // namespace nrbf
