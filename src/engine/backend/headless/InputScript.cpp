#include "engine/backend/headless/InputScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"

namespace engine {
namespace {

constexpr float kSwipeDistance = 120.0f;
constexpr int kSwipeMoveFrames = 3;
constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;

std::optional<glm::vec2> SwipeDirection(const std::string& arg) {
    if (arg == "up") return glm::vec2(0, 1);
    if (arg == "down") return glm::vec2(0, -1);
    if (arg == "left") return glm::vec2(-1, 0);
    if (arg == "right") return glm::vec2(1, 0);
    return std::nullopt;
}

std::optional<Key> KeyByName(const std::string& arg) {
    if (arg == "up") return Key::Up;
    if (arg == "down") return Key::Down;
    if (arg == "left") return Key::Left;
    if (arg == "right") return Key::Right;
    if (arg == "escape") return Key::Escape;
    return std::nullopt;
}

Touch MakeTouch(glm::vec2 pos, glm::vec2 delta, TouchPhase phase) {
    Touch t;
    t.fingerId = 0;
    t.position = pos;
    t.deltaPosition = delta;
    t.phase = phase;
    return t;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string* error) {
    InputScript script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "input script line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream line(raw);
        std::string timeText;
        if (!(line >> timeText)) continue;  // blank or comment
        Event e;
        e.line = lineNo;
        try {
            std::size_t used = 0;
            e.time = std::stod(timeText, &used);
            if (used != timeText.size() || !(e.time >= 0.0))
                return fail("bad time '" + timeText + "'");
            if (!(e.time <= kMaxEventTime))
                return fail("time '" + timeText + "' is past 86400 seconds");
        } catch (...) {
            return fail("bad time '" + timeText + "'");
        }
        if (!(line >> e.action)) return fail("missing action");
        std::getline(line >> std::ws, e.argument);
        while (!e.argument.empty() && std::isspace(static_cast<unsigned char>(e.argument.back())))
            e.argument.pop_back();
        if (e.action == "swipe") {
            if (!SwipeDirection(e.argument)) return fail("swipe needs up, down, left or right");
        } else if (e.action == "key") {
            if (!KeyByName(e.argument)) return fail("key needs up, down, left, right or escape");
        } else if (e.action == "tap") {
            if (e.argument.empty()) return fail("tap needs a node name");
        } else {
            return fail("unknown action '" + e.action + "'");
        }
        script.events_.push_back(std::move(e));
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::error_code ec;
    // A folder opens as an empty stream and a FIFO may never end: only a plain file is a script.
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "input script '" + path + "' is not a file";
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, ec) > kMaxScriptBytes) {
        if (error) *error = "input script '" + path + "' is larger than a mebibyte";
        return std::nullopt;
    }
    std::ifstream f(path);
    if (!f) {
        if (error) *error = "cannot read input script '" + path + "'";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return Parse(ss.str(), error);
}

void InputScript::Begin(const Event& e, glm::vec2 screenSize, const TapResolver& resolveTap) {
    if (e.action == "key") {
        Input::PressKey(*KeyByName(e.argument));
        return;
    }
    Gesture g;
    if (e.action == "swipe") {
        const glm::vec2 start = screenSize * 0.5f;
        const glm::vec2 dir = *SwipeDirection(e.argument);
        const glm::vec2 step = dir * (kSwipeDistance / kSwipeMoveFrames);
        g.frames.push_back(MakeTouch(start, {0, 0}, TouchPhase::Began));
        for (int i = 1; i <= kSwipeMoveFrames; ++i)
            g.frames.push_back(MakeTouch(start + step * float(i), step, TouchPhase::Moved));
        g.frames.push_back(
            MakeTouch(start + step * float(kSwipeMoveFrames), {0, 0}, TouchPhase::Ended));
    } else {  // tap
        std::optional<glm::vec2> at = resolveTap ? resolveTap(e.argument) : std::nullopt;
        if (!at) {
            Debug::Log("Input script: no active UI element named '" + e.argument + "' to tap");
            return;
        }
        g.frames.push_back(MakeTouch(*at, {0, 0}, TouchPhase::Began));
        g.frames.push_back(MakeTouch(*at, {0, 0}, TouchPhase::Ended));
    }
    pending_.push_back(std::move(g));
}

void InputScript::Feed(double gameTime, glm::vec2 screenSize, const TapResolver& resolveTap) {
    while (nextEvent_ < events_.size() && events_[nextEvent_].time <= gameTime + 1e-9) {
        Begin(events_[nextEvent_], screenSize, resolveTap);
        ++nextEvent_;
    }
    std::vector<Touch> touches;
    if (!pending_.empty()) {
        Gesture& g = pending_.front();
        touches.push_back(g.frames[g.next++]);
        if (g.next == g.frames.size()) pending_.erase(pending_.begin());
    }
    Input::SetTouches(std::move(touches));
}

}  // namespace engine
