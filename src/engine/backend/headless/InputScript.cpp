/*
 * Plays a text script of timed lines as touch, mouse and key input. Parse checks each line through
 * ParseAction but stores only its text; when the line falls due, Begin parses it again, resolves
 * its points against the current screen and UI, and queues steps on one finger or the mouse. Feed,
 * called once a frame, takes at most one step from each device's queue, so a gesture spreads over
 * several frames, and then hands the resulting touches and mouse state to Input.
 */
#include "engine/backend/headless/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/platform/BoundedFile.h"

namespace engine {
namespace {

// Pixels covered by a swipe given as a named direction without a length.
constexpr float kSwipeDistance = 120.0f;
constexpr int kSwipeMoveFrames = 3;
constexpr int kDragMoveFrames = 6;
// The largest count the frames option takes. The error texts in ParseAction spell out 600, so they
// have to change with it.
constexpr int kMaxGestureFrames = 600;
constexpr float kMaxLength = 100000.0f;
constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;

// Up is +y here, and the result has unit length, so the caller can scale it straight to pixels.
std::optional<glm::vec2> SwipeDirection(const std::string& arg) {
    // The square root of one half, which keeps diagonals as long as the straight directions.
    constexpr float d = 0.70710678f;
    if (arg == "up") return glm::vec2(0, 1);
    if (arg == "down") return glm::vec2(0, -1);
    if (arg == "left") return glm::vec2(-1, 0);
    if (arg == "right") return glm::vec2(1, 0);
    if (arg == "up-left") return glm::vec2(-d, d);
    if (arg == "up-right") return glm::vec2(d, d);
    if (arg == "down-left") return glm::vec2(-d, -d);
    if (arg == "down-right") return glm::vec2(d, -d);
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

// Accepts a text only when all of it is one finite number: "12" passes, while "12px", "inf" and an
// empty text give nullopt. ParsePoint relies on this to tell coordinates from names.
std::optional<float> Number(const std::string& text) {
    float v = 0.0f;
#if defined(__cpp_lib_to_chars)
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
#else
    // An older standard library (the browser's) reads no floating point with from_chars;
    // strtof in the "C" locale reads the same texts once what from_chars refuses is refused.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' ||
        text.find_first_of("xXpP") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    // strtof sets errno on a range error but never clears it, so a stale ERANGE would refuse a
    // good number.
    errno = 0;
    v = std::strtof(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(v))
        return std::nullopt;
#endif
    return v;
}

// One screen coordinate: pixels, or a share of the screen's side ("50%").
struct Coord {
    float value = 0.0f;
    bool share = false;
    // A share is kept in percent until the screen size is known: "50%" of a side of 540 is 50 *
    // 0.01 * 540 = 270.
    float Resolve(float side) const { return share ? value * 0.01f * side : value; }
};

// The range is not checked, so negative coordinates and shares above 100% pass and give points off
// the screen.
std::optional<Coord> ParseCoord(const std::string& text) {
    if (!text.empty() && text.back() == '%') {
        const auto v = Number(text.substr(0, text.size() - 1));
        if (!v) return std::nullopt;
        return Coord{*v, true};
    }
    const auto v = Number(text);
    if (!v) return std::nullopt;
    return Coord{*v, false};
}

// A point: two coordinates, or the centre of a named UI element.
struct Point {
    std::string name;
    Coord x, y;
    // Called when the event begins, so a named element is looked up where it is at that moment.
    // The result is empty when there is no resolver or it finds nothing.
    std::optional<glm::vec2> Resolve(glm::vec2 screen, const InputScript::TapResolver& ui) const {
        if (name.empty()) return glm::vec2(x.Resolve(screen.x), y.Resolve(screen.y));
        return ui ? ui(name) : std::nullopt;
    }
};

using Tokens = std::vector<std::string>;

// Reads a point at tokens[i], moving i past it.
std::optional<Point> ParsePoint(const Tokens& t, std::size_t& i) {
    if (i >= t.size()) return std::nullopt;
    // A leading number commits to coordinates: "10 Play" fails instead of falling back to a name.
    // On failure i stays where it was.
    if (const auto x = ParseCoord(t[i])) {
        if (i + 1 >= t.size()) return std::nullopt;
        const auto y = ParseCoord(t[i + 1]);
        if (!y) return std::nullopt;
        i += 2;
        return Point{{}, *x, *y};
    }
    // A name: anything that is not a number (names of UI elements never start with a digit).
    Point p;
    // Just one token is taken, so a name used as a point cannot contain spaces, unlike the name
    // given to tap.
    p.name = t[i++];
    return p;
}

Tokens Split(const std::string& text) {
    Tokens t;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        t.push_back(w);
    return t;
}

// What one script line asks for, checked.
struct Action {
    enum class Kind { Swipe, Touch, Drag, Tap, Key } kind = Kind::Tap;
    // Tap and swipe leave this at 0 and so share the queue of finger 0.
    int device = 0;  // finger, or InputScript::kFingers for the mouse
    Key key = Key::Up;
    std::string name;           // tap
    std::optional<Point> from;  // swipe start, touch point, drag start
    std::optional<Point> to;    // drag end
    glm::vec2 move{0.0f};       // swipe: unit direction, or the whole move for DX,DY
    bool moveIsVector = false;
    std::optional<float> length;
    int frames = 0;
    std::string touchStep;  // "down", "move", "up"
};

// The text must be a single digit, so "10" is refused. The mouse gets the index just past the last
// finger, which lets one array hold every device.
std::optional<int> ParseDevice(const std::string& text) {
    if (text == "mouse") return InputScript::kFingers;
    if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + InputScript::kFingers)
        return text[0] - '0';
    return std::nullopt;
}

// Runs twice for a line: in Parse to refuse bad input early, and in Begin to act on it. It must
// therefore depend on its arguments alone. On failure it fills why and returns nullopt, both in
// one statement through the comma operator.
std::optional<Action> ParseAction(const std::string& action, const std::string& argument,
                                  std::string& why) {
    const Tokens t = Split(argument);
    Action s;
    // Expects i on the word "frames" and moves it past the number, on success only. The range is
    // checked before the cast to int, and at least 1 is required because Begin divides by the
    // count.
    auto frames = [&](std::size_t& i) -> bool {
        if (i + 1 >= t.size()) return false;
        const auto n = Number(t[i + 1]);
        if (!n || *n < 1.0f || *n > float(kMaxGestureFrames) || *n != std::floor(*n)) return false;
        s.frames = int(*n);
        i += 2;
        return true;
    };
    if (action == "key") {
        // The whole argument is compared, so "up down" is refused rather than read as "up".
        const auto k = KeyByName(argument);
        if (!k) return why = "key needs up, down, left, right or escape", std::nullopt;
        s.kind = Action::Kind::Key;
        s.key = *k;
        return s;
    }
    if (action == "tap") {
        if (argument.empty()) return why = "tap needs a node name", std::nullopt;
        // The argument is not split into tokens, so the name may contain spaces.
        s.name = argument;
        return s;
    }
    if (action == "swipe") {
        s.kind = Action::Kind::Swipe;
        s.frames = kSwipeMoveFrames;
        if (t.empty()) return why = "swipe needs a direction", std::nullopt;
        if (const auto d = SwipeDirection(t[0])) {
            s.move = *d;
        } else if (const auto comma = t[0].find(','); comma != std::string::npos) {
            // The vector is one token, "30,-40", with no space around the comma.
            const auto dx = Number(t[0].substr(0, comma));
            const auto dy = Number(t[0].substr(comma + 1));
            // Both being 0 is refused because Begin normalises the vector when a length is given,
            // and a zero vector has no direction.
            if (!dx || !dy || (*dx == 0.0f && *dy == 0.0f) || std::abs(*dx) > kMaxLength ||
                std::abs(*dy) > kMaxLength)
                return why = "swipe vector must be DX,DY in pixels, not both 0", std::nullopt;
            s.move = {*dx, *dy};
            s.moveIsVector = true;
        } else {
            return why = "swipe needs up, down, left, right, a diagonal such as up-left, or DX,DY",
                   std::nullopt;
        }
        // Options may come in any order, and a repeated one replaces the earlier value. Each
        // branch has to advance i or return, or the loop would not end.
        for (std::size_t i = 1; i < t.size();) {
            if (t[i] == "from") {
                ++i;
                s.from = ParsePoint(t, i);
                if (!s.from) return why = "swipe from needs X Y or a UI element name", std::nullopt;
            } else if (t[i] == "length") {
                const auto v = i + 1 < t.size() ? Number(t[i + 1]) : std::nullopt;
                if (!v || *v <= 0.0f || *v > kMaxLength)
                    return why = "swipe length needs a positive number of pixels", std::nullopt;
                s.length = *v;
                i += 2;
            } else if (t[i] == "frames") {
                if (!frames(i))
                    return why = "frames needs a whole number from 1 to 600", std::nullopt;
            } else {
                return why = "swipe does not know '" + t[i] + "'", std::nullopt;
            }
        }
        return s;
    }
    if (action == "touch") {
        s.kind = Action::Kind::Touch;
        const auto device = t.empty() ? std::nullopt : ParseDevice(t[0]);
        if (!device) return why = "touch needs a finger 0-9 or mouse", std::nullopt;
        s.device = *device;
        if (t.size() < 2 || (t[1] != "down" && t[1] != "move" && t[1] != "up"))
            return why = "touch needs down, move or up", std::nullopt;
        s.touchStep = t[1];
        std::size_t i = 2;
        if (i < t.size()) s.from = ParsePoint(t, i);
        // Leftover tokens also catch a half-read point: in "touch 0 up 10" ParsePoint fails
        // without moving i, so i = 2 is below the size of 3 and the line is refused. Only "up" may
        // go without a point.
        if (i < t.size() || (!s.from && s.touchStep != "up"))
            return why = "touch " + s.touchStep + " needs one point: X Y or a UI element name",
                   std::nullopt;
        return s;
    }
    if (action == "drag") {
        s.kind = Action::Kind::Drag;
        s.frames = kDragMoveFrames;
        const auto device = t.empty() ? std::nullopt : ParseDevice(t[0]);
        if (!device) return why = "drag needs a finger 0-9 or mouse", std::nullopt;
        s.device = *device;
        std::size_t i = 1;
        s.from = ParsePoint(t, i);
        // The second point is read from where the first one stopped, after one token for a name or
        // two for coordinates.
        s.to = s.from ? ParsePoint(t, i) : std::nullopt;
        if (!s.to) return why = "drag needs two points", std::nullopt;
        if (i < t.size() && t[i] == "frames") {
            if (!frames(i)) return why = "frames needs a whole number from 1 to 600", std::nullopt;
        }
        if (i < t.size()) return why = "drag does not know '" + t[i] + "'", std::nullopt;
        return s;
    }
    return why = "unknown action '" + action + "'", std::nullopt;
}

}  // namespace

// The first bad line fails the whole script, and error may be null. A text with no events gives a
// valid, empty script.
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
        // Cuts at the first '#' anywhere in the line, so names cannot contain that character.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream line(raw);
        std::string timeText;
        if (!(line >> timeText)) continue;  // blank or comment
        Event e;
        e.line = lineNo;
        try {
            std::size_t used = 0;
            e.time = std::stod(timeText, &used);
            // stod stops at the first character it cannot use, so "1.5s" is caught by the count of
            // characters read. The negated comparison also refuses NaN, which would break the sort
            // below.
            if (used != timeText.size() || !(e.time >= 0.0))
                return fail("bad time '" + timeText + "'");
            if (!(e.time <= kMaxEventTime))
                return fail("time '" + timeText + "' is past 86400 seconds");
        } catch (...) {
            // stod throws when the text has no number or one out of range for a double.
            return fail("bad time '" + timeText + "'");
        }
        if (!(line >> e.action)) return fail("missing action");
        std::getline(line >> std::ws, e.argument);
        // Trailing space, including the '\r' of a Windows line ending, would otherwise become part
        // of a key or element name.
        while (!e.argument.empty() && std::isspace(static_cast<unsigned char>(e.argument.back())))
            e.argument.pop_back();
        std::string why;
        if (!ParseAction(e.action, e.argument, why)) return fail(why);
        script.events_.push_back(std::move(e));
    }
    // Feed walks the events with one index and stops at the first that is not due, so they must be
    // in time order. The stable sort keeps lines of equal time in file order.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    // Only a plain file is a script: a folder would read as an empty one and a FIFO might
    // never end.
    const BoundedRead read = ReadBoundedFile(path, kMaxScriptBytes);
    if (!read.ok()) {
        if (error) *error = "input script '" + path + "': " + read.reason;
        return std::nullopt;
    }
    return Parse(read.text(), error);
}

// Turns one due event into queued steps. Points are resolved before anything is queued, so an
// element that cannot be found drops the whole gesture instead of leaving a finger down.
void InputScript::Begin(const Event& e, glm::vec2 screenSize, const TapResolver& resolveTap) {
    std::string why;
    const std::optional<Action> action = ParseAction(e.action, e.argument, why);
    if (!action) return;  // refused at parse time
    auto resolve = [&](const Point& p) -> std::optional<glm::vec2> {
        const auto at = p.Resolve(screenSize, resolveTap);
        if (!at)
            Debug::Log("Input script line " + std::to_string(e.line) +
                       ": no active UI element named '" + p.name + "'");
        return at;
    };
    // New steps go behind those still waiting, so a second gesture on the same device starts after
    // the first has finished.
    std::deque<Step>& queue = devices_[std::size_t(action->device)].steps;
    auto push = [&](StepKind kind, std::optional<glm::vec2> at) {
        queue.push_back(Step{kind, at, e.line});
    };
    switch (action->kind) {
        case Action::Kind::Key:
            // Keys skip the queues and act in the frame in which the event falls due.
            Input::PressKey(action->key);
            return;
        case Action::Kind::Tap: {
            std::optional<glm::vec2> at = resolveTap ? resolveTap(action->name) : std::nullopt;
            if (!at) {
                Debug::Log("Input script: no active UI element named '" + action->name +
                           "' to tap");
                return;
            }
            // Two steps take two calls of Feed, so the press and the release are seen in different
            // frames.
            push(StepKind::Down, *at);
            push(StepKind::Up, *at);
            return;
        }
        case Action::Kind::Swipe: {
            glm::vec2 start = screenSize * 0.5f;
            if (action->from) {
                const auto at = resolve(*action->from);
                if (!at) return;
                start = *at;
            }
            glm::vec2 move = action->move;
            if (!action->moveIsVector) move *= kSwipeDistance;
            // A length replaces the size of the move and keeps its direction: "30,40" is 50 long,
            // and with length 100 it becomes (60, 80).
            if (action->length) move = glm::normalize(move) * *action->length;
            // With the defaults, an upward swipe on a 540 x 960 screen goes down at (270, 480),
            // moves to y 520, 560 and 600, then lifts: five steps over five frames.
            push(StepKind::Down, start);
            for (int i = 1; i <= action->frames; ++i)
                push(StepKind::Move, start + move * (float(i) / float(action->frames)));
            // Without a point the touch ends where the last move left it, and that frame reports
            // no movement.
            push(StepKind::Up, std::nullopt);
            return;
        }
        case Action::Kind::Drag: {
            const auto a = resolve(*action->from);
            const auto b = a ? resolve(*action->to) : std::nullopt;
            if (!b) return;
            push(StepKind::Down, *a);
            // Counting from 1 to frames leaves out the start, already sent by the Down step, and
            // lands on the end point: from x 0 to 60 in 6 frames gives 10, 20 and so on up to 60.
            for (int i = 1; i <= action->frames; ++i)
                push(StepKind::Move, glm::mix(*a, *b, float(i) / float(action->frames)));
            push(StepKind::Up, std::nullopt);
            return;
        }
        case Action::Kind::Touch: {
            // Stays empty only for an "up" without a point. ParseAction demands a point for
            // "down", and Apply reads it there without checking.
            std::optional<glm::vec2> at;
            if (action->from) {
                at = resolve(*action->from);
                if (!at) return;
            }
            const StepKind kind = action->touchStep == "down"   ? StepKind::Down
                                  : action->touchStep == "move" ? StepKind::Move
                                                                : StepKind::Up;
            push(kind, at);
            return;
        }
    }
}

// Returns the lowest number no pressed device holds: with fingers 0 and 1 down it gives 2. The
// loop ends because the devices are limited in number.
int InputScript::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Device& d : devices_)
            used = used || (d.down && d.fingerId == id);
        if (!used) return id;
    }
}

void InputScript::Apply(int device, const Step& step) {
    const int line = step.line;
    Device& d = devices_[std::size_t(device)];
    const std::string who = device == kMouse ? "the mouse" : "finger " + std::to_string(device);
    switch (step.kind) {
        case StepKind::Down:
            // A second press is logged and dropped, leaving the touch in progress unchanged.
            if (d.down) {
                Debug::Log("Input script line " + std::to_string(line) + ": " + who +
                           " is already down");
                return;
            }
            // Script fingers keep their own numbers; the mouse takes the lowest free one, as
            // the desktop window numbers it.
            d.fingerId = device == kMouse ? FreeFingerId() : device;
            d.down = true;
            // Each press takes the next number, by which Feed later orders the touches.
            d.downOrder = ++downs_;
            d.touch = Touch{d.fingerId, *step.at, {0, 0}, TouchPhase::Began};
            return;
        case StepKind::Move:
        case StepKind::Up:
            if (!d.down) {
                Debug::Log("Input script line " + std::to_string(line) + ": " + who +
                           " is not down");
                return;
            }
            if (step.at) {
                // Must come before the position is overwritten. Feed clears the delta at the start
                // of each frame, so it holds this frame's movement only.
                d.touch.deltaPosition += *step.at - d.touch.position;
                d.touch.position = *step.at;
            }
            if (step.kind == StepKind::Up)
                d.touch.phase = TouchPhase::Ended;
            else if (d.touch.phase != TouchPhase::Began)
                d.touch.phase = TouchPhase::Moved;
            return;
    }
}

// Advances the script by one frame. The order matters: first last frame's state is settled, then
// due events fill the queues, then the steps are applied, so an event on an idle device already
// shows in the frame in which it falls due.
void InputScript::Feed(double gameTime, glm::vec2 screenSize, const TapResolver& resolveTap) {
    // Last frame's ends are gone; everything still down stands still until a step moves it.
    for (Device& d : devices_) {
        // An ended touch stays down for the frame that reports its end and is released only here,
        // on the next call.
        if (d.down && d.touch.phase == TouchPhase::Ended) d.down = false;
        d.touch.deltaPosition = glm::vec2(0.0f);
        if (d.down) d.touch.phase = TouchPhase::Stationary;
    }
    // The small slack lets an event at a frame's end run in that frame even when the summed time
    // falls just short through rounding. Several events may be due at once, and each is begun
    // once.
    while (nextEvent_ < events_.size() && events_[nextEvent_].time <= gameTime + 1e-9) {
        Begin(events_[nextEvent_], screenSize, resolveTap);
        ++nextEvent_;
    }
    for (int i = 0; i <= kMouse; ++i) {
        Device& d = devices_[std::size_t(i)];
        if (d.steps.empty()) continue;
        // Copied, because pop_front destroys the element before Apply uses it.
        const Step step = d.steps.front();
        d.steps.pop_front();
        Apply(i, step);
    }

    std::vector<const Device*> down;
    for (const Device& d : devices_)
        if (d.down) down.push_back(&d);
    // Touches are listed by when they went down, not by number: finger 3 pressed before finger 0
    // comes first. Touches ending this frame are still included.
    std::sort(down.begin(), down.end(),
              [](const Device* a, const Device* b) { return a->downOrder < b->downOrder; });
    std::vector<Touch> touches;
    for (const Device* d : down)
        touches.push_back(d->touch);
    Input::SetTouches(std::move(touches));
    const Device& mouse = devices_[kMouse];
    // The mouse is also among the touches above. Its button reads as released in the very frame
    // its touch ends, while the position is still passed on.
    Input::SetMouse(mouse.down && mouse.touch.phase != TouchPhase::Ended, mouse.touch.position);
}

}  // namespace engine
