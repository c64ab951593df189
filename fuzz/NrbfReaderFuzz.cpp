// Feeds arbitrary bytes to the save file reader: it must never crash, over-read or allocate
// without bound, must give a reason for every rejection, and whatever it accepts must come
// back unchanged through our own writer.
#include <cstddef>
#include <cstdint>

#include "save/nrbf/SavedGameReader.h"
#include "save/nrbf/SavedGameWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = nrbf::ReadSavedGame({data, size});
    if (!result) {
        if (result.error.empty()) __builtin_trap();
        return 0;
    }
    const auto again = nrbf::ReadSavedGame(nrbf::WriteSavedGame(*result.record));
    if (!again || !(*again.record == *result.record)) __builtin_trap();
    return 0;
}
