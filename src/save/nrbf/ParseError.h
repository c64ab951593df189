#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace nrbf {

/// Why a stream was rejected. Thrown inside the reader only; the public entry point turns it
/// into an error text.
class ParseError : public std::runtime_error {
  public:
    /// A fault in the bytes, with the offset where reading stopped.
    ParseError(std::size_t offset, const std::string& what)
        : std::runtime_error("at byte " + std::to_string(offset) + ": " + what) {}
    /// A well-formed stream that does not hold a saved game.
    explicit ParseError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace nrbf
