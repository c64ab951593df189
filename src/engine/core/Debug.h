#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The debug log: one line per entry, to the console stream and to every attached capture.
namespace Debug {

void Log(std::string_view line);
/// A per-event detail line (a haptic pulse, a sound played): always recorded by captures, on
/// the console stream only while verbose output is on.
void LogVerbose(std::string_view line);
void SetVerbose(bool on);
bool Verbose();
/// Where lines go besides captures: stderr by default, stdout in headless runs, or nullptr.
void SetStream(std::FILE* stream);

/// Records every line logged while it lives (tests read it).
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    std::size_t Count(std::string_view text) const;

  private:
    friend void Log(std::string_view line);
    friend void LogVerbose(std::string_view line);
/// A per-event detail line (a haptic pulse, a sound played): always recorded by captures, on
/// the console stream only while verbose output is on.
void LogVerbose(std::string_view line);
void SetVerbose(bool on);
bool Verbose();
    std::vector<std::string> lines_;
};

}  // namespace Debug
}  // namespace engine
