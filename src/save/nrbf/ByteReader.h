#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace nrbf {

/// Reads little-endian values from a byte span. Every read is checked against the end and
/// throws ParseError instead of reading past it.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t offset() const { return offset_; }
    std::size_t remaining() const { return bytes_.size() - offset_; }
    bool atEnd() const { return offset_ == bytes_.size(); }

    std::uint8_t ReadByte();
    /// The next byte, without consuming it.
    std::uint8_t PeekByte() const;
    std::int32_t ReadInt32();
    /// A boolean byte; anything other than 0 or 1 is rejected.
    bool ReadBoolean();
    /// A length-prefixed UTF-8 string: a 7-bit varint byte count, then the bytes. The count
    /// is checked against the bytes left before anything is allocated, and the text must be
    /// well-formed UTF-8.
    std::string ReadString();

    /// Throws a ParseError at the current offset.
    [[noreturn]] void Fail(const std::string& what) const;

  private:
    void Need(std::size_t count) const;

    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

}  // namespace nrbf
