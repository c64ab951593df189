#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "save/nrbf/SavedGameRecord.h"

namespace nrbf {

struct WriterOptions {
    /// The library of GameData and PlayerHats.
    std::string libraryName{names::kParcelhopLibrary};
    /// The library named for the list's `PlayerHats[]` array type. Empty: libraryName. A
    /// stream written through a binder that renames the types still names the real assembly
    /// here (the binder is not asked about that type), as an extra library record; set this to
    /// reproduce such a stream.
    std::string arrayLibraryName;
};

/// The bytes that .NET's BinaryFormatter writes for a serializable class GameData holding the
/// record: the same records, object ids and order. The hat list is written as a List<T>
/// filled by one Add per hat, so its capacity grows 0, 4, 8, 16, ... and its version is the
/// number of hats.
std::vector<std::uint8_t> WriteSavedGame(const SavedGameRecord& record,
                                         const WriterOptions& options = {});

/// The capacity of a List<T> after that many Add calls on a new list.
std::int32_t ListCapacityAfterAdds(std::int32_t count);

}  // namespace nrbf
