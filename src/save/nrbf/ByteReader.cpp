/*
 * Decodes bytes, 32-bit integers, booleans and length-prefixed strings from a byte buffer. The
 * reads share one offset and check through Need before touching the buffer, so short input ends in
 * a ParseError that carries the offset.
 */
#include "save/nrbf/ByteReader.h"

#include "save/nrbf/ParseError.h"
#include "save/nrbf/Utf8.h"

namespace nrbf {

void ByteReader::Fail(const std::string& what) const {
    throw ParseError(offset_, what);
}

void ByteReader::Need(std::size_t count) const {
    // Compares with what is left, as adding a huge count to the offset could wrap around.
    if (count > remaining()) {
        Fail("stream ends early (" + std::to_string(count) + " bytes needed, " +
             std::to_string(remaining()) + " left)");
    }
}

std::uint8_t ByteReader::ReadByte() {
    Need(1);
    return bytes_[offset_++];
}

std::uint8_t ByteReader::PeekByte() const {
    Need(1);
    return bytes_[offset_];
}

// Lowest byte first: 2A 01 00 00 gives 0x12A, or 298.
std::int32_t ByteReader::ReadInt32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(bytes_[offset_ + i]) << (8 * i);
    offset_ += 4;
    return static_cast<std::int32_t>(v);
}

bool ByteReader::ReadBoolean() {
    const std::uint8_t b = ReadByte();
    if (b > 1) Fail("boolean byte " + std::to_string(b) + " is neither 0 nor 1");
    return b == 1;
}

std::string ByteReader::ReadString() {
    const std::size_t start = offset_;
    // At most five 7-bit groups: the fifth may only add the top bits of a non-negative Int32.
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = ReadByte();
        // Also refuses a continuation bit in the fifth byte, which ends the loop. A shorter
        // example: AC 02 gives 44 + (2 << 7) = 300.
        if (shift == 28 && b > 0x07) Fail("string length does not fit a 32-bit integer");
        length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
        if ((b & 0x80) == 0) break;
    }
    Need(length);
    std::string text(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
    if (!IsValidUtf8(text)) throw ParseError(start, "string is not valid UTF-8");
    offset_ += length;
    return text;
}

}  // namespace nrbf
