/*
 * Checks text in one forward pass, taking from each lead byte how many continuation bytes must
 * follow and which range the first may have.
 */
#include "save/nrbf/Utf8.h"

#include <cstdint>

namespace nrbf {

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const std::uint8_t lead = *p++;
        if (lead < 0x80) continue;
        int extra = 0;
        std::uint8_t min = 0x80, max = 0xbf;  // range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2;
            if (lead == 0xe0) min = 0xa0;  // overlong
            if (lead == 0xed) max = 0x9f;  // surrogates
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3;
            if (lead == 0xf0) min = 0x90;  // overlong
            if (lead == 0xf4) max = 0x8f;  // past U+10FFFF
        } else {
            // Stray continuation bytes, 0xc0 and 0xc1 (which could only encode values below 0x80),
            // and leads above 0xf4.
            return false;
        }
        // Keeps the reads below inside the text: after a final 0xe2 0x82, 1 byte is left where 2
        // are needed.
        if (end - p < extra) return false;
        if (*p < min || *p > max) return false;
        for (int i = 1; i < extra; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
        }
        p += extra;
    }
    // Empty text skips the loop and is valid.
    return true;
}

}  // namespace nrbf
