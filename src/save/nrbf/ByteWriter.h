#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace nrbf {

/// Appends little-endian values to a byte buffer.
class ByteWriter {
  public:
    void WriteByte(std::uint8_t b) { bytes_.push_back(b); }
    void WriteInt32(std::int32_t v);
    void WriteBoolean(bool v) { WriteByte(v ? 1 : 0); }
    /// A 7-bit varint byte count followed by the bytes.
    void WriteString(std::string_view text);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace nrbf
