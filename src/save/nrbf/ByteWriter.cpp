/*
 * Appends integers lowest byte first and strings behind a variable-length count, seven bits to a
 * byte.
 */
#include "save/nrbf/ByteWriter.h"

namespace nrbf {

void ByteWriter::WriteInt32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void ByteWriter::WriteString(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    // A length of 200 goes out as 0xC8 0x01: the low seven bits with a continuation flag, then the
    // rest.
    while (length >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

}  // namespace nrbf
