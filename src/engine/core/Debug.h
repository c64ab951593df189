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
    std::vector<std::string> lines_;
};

/// Keeps back the lines logged on the calling thread while it lives, so that work done ahead
/// on a worker can have its lines logged later, when its result is used, in the same place
/// among the others as if the work had been done then.
class HoldLines {
  public:
    struct Line {
        std::string text;
        bool verbose = false;  ///< logged by LogVerbose
    };

    HoldLines();
    ~HoldLines();
    HoldLines(const HoldLines&) = delete;
    HoldLines& operator=(const HoldLines&) = delete;

    /// The lines held so far, oldest first; holding goes on with none. Lines still held when
    /// the holder ends are logged then.
    std::vector<Line> Take();
    /// Logs held lines now, each as Log or LogVerbose would have.
    static void Replay(const std::vector<Line>& lines);

  private:
    std::vector<Line> lines_;
    std::vector<Line>* outer_;
};

}  // namespace Debug
}  // namespace engine
