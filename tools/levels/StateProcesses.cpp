/*
 * Runs the game in a forked process and lets it fork again, so that each standing board gets a
 * process of its own while the coordinator exchanges text lines with them. Start forks state 0.
 * Branch writes orders to a state's named pipe, the state forks, and the copy plays the swipe and
 * reports through Serve on the shared results pipe. ReadResult decodes a report and, for a
 * standing state, opens its named pipe into orders_, which makes it a target for Branch and Quit.
 * Start must therefore come first, and a branch must be collected before it can branch in turn.
 */
#include "StateProcesses.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <set>
#include <sstream>
#include <system_error>

namespace levels {
namespace {

// A state left waiting this long has lost its coordinator; it ends itself.
constexpr unsigned kOrphanSeconds = 600;

// Puts one result on a single line of words. Id 3, status 0, time 1.5, two packages, one move of
// value 2, no names and no key give "3 0 1.5 2 1 2 0 -". Each list follows its length, so Decode
// knows where it stops; names are split at blanks and so must hold none.
std::string Encode(int id, const RunOutcome& o) {
    std::ostringstream out;
    // Seventeen significant digits bring a double back unchanged when Decode reads it.
    out.precision(17);
    out << id << ' ' << static_cast<int>(o.status) << ' ' << o.time << ' ' << o.packagesDelivered
        << ' ' << o.moves.size();
    for (Direction d : o.moves)
        out << ' ' << static_cast<int>(d);
    out << ' ' << o.pickedNames.size();
    for (const std::string& n : o.pickedNames)
        out << ' ' << n;
    out << ' ' << (o.boardKey.empty() ? "-" : o.boardKey) << '\n';
    return out.str();
}

// Takes the fields in the order Encode wrote them; one that is missing or malformed discards the
// whole line.
std::optional<std::pair<int, RunOutcome>> Decode(const std::string& line) {
    std::istringstream in(line);
    int id = 0, status = 0;
    std::size_t moves = 0, picked = 0;
    RunOutcome o;
    if (!(in >> id >> status >> o.time >> o.packagesDelivered >> moves)) return std::nullopt;
    o.status = static_cast<RunOutcome::Status>(status);
    for (std::size_t i = 0; i < moves; ++i) {
        int d = 0;
        if (!(in >> d)) return std::nullopt;
        o.moves.push_back(static_cast<Direction>(d));
    }
    if (!(in >> picked)) return std::nullopt;
    for (std::size_t i = 0; i < picked; ++i) {
        std::string n;
        if (!(in >> n)) return std::nullopt;
        o.pickedNames.push_back(n);
    }
    if (!(in >> o.boardKey)) return std::nullopt;
    if (o.boardKey == "-") o.boardKey.clear();
    return std::make_pair(id, o);
}

// One write may take only part of the text, so the next goes on from where it stopped; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One order a line; false at the end of the pipe.
bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    while (true) {
        // Reading single bytes leaves later orders in the pipe, so nothing has to be kept between
        // calls.
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        line += c;
    }
}

}  // namespace

StateProcesses::StateProcesses(std::filesystem::path levelsDir, std::filesystem::path dataDir,
                               std::int32_t level, std::filesystem::path scratch)
    : levelsDir_(std::move(levelsDir)),
      dataDir_(std::move(dataDir)),
      level_(level),
      scratch_(std::move(scratch)) {}

StateProcesses::~StateProcesses() {
    // Quit erases the entry it is given, so the map shrinks until the loop ends.
    while (!orders_.empty())
        Quit(orders_.begin()->first);
    if (resultStream_) std::fclose(resultStream_);
    // Branches whose parents have ended come to this process to be waited for.
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
}

std::optional<RunOutcome> StateProcesses::Start() {
    std::error_code ec;
    std::filesystem::create_directories(scratch_, ec);
    if (::pipe(results_) != 0) return std::nullopt;
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // Output still buffered here would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(results_[0]);
        // States never wait for their branches; the system reaps them.
        std::signal(SIGCHLD, SIG_IGN);
        LiveGame game(levelsDir_, dataDir_, level_);
        const RunOutcome outcome = game.RunUntilStanding(0.0);
        // Serve does not return, so the child never reaches the coordinator's code below.
        Serve(game, 0, outcome);
    }
    started_.push_back(pid);
    ::close(results_[1]);
    resultStream_ = ::fdopen(results_[0], "r");
    const auto result = ReadResult();
    if (!result || result->first != 0) return std::nullopt;
    return result->second;
}

void StateProcesses::Serve(LiveGame& game, int id, const RunOutcome& outcome) {
    const std::string fifo = (scratch_ / ("state" + std::to_string(id))).string();
    const bool keep = outcome.status == RunOutcome::Status::standing;
    // The pipe must exist before the outcome goes out, because ReadResult opens it as soon as it
    // reads a standing result.
    if (keep && ::mkfifo(fifo.c_str(), 0600) != 0) {
        WriteAll(results_[1], Encode(id, RunOutcome{}));
        ::_exit(1);
    }
    WriteAll(results_[1], Encode(id, outcome));
    if (!keep) ::_exit(0);
    ::alarm(kOrphanSeconds);
    // Opening blocks until ReadResult opens the write end; the alarm is set first so that it
    // covers this wait too.
    const int orders = ::open(fifo.c_str(), O_RDONLY);
    if (orders < 0) ::_exit(1);
    std::string line;
    while (ReadLine(orders, line)) {
        ::alarm(kOrphanSeconds);
        std::istringstream in(line);
        std::string what;
        int branch = 0, direction = 0;
        double time = 0.0;
        // The "q" sent by Quit fails this test and ends the state, as does an incomplete order.
        if (!(in >> what) || what != "x" || !(in >> branch >> direction >> time)) break;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(orders);
            // The copy plays on from the board it was forked with, while the parent's board stays
            // as it was, ready for further orders.
            game.Script({{static_cast<Direction>(direction), time}});
            const RunOutcome next = game.RunUntilStanding(time);
            Serve(game, branch, next);
        }
        if (pid < 0) WriteAll(results_[1], Encode(branch, RunOutcome{}));
    }
    ::_exit(0);
}

std::optional<std::pair<int, RunOutcome>> StateProcesses::ReadResult() {
    if (!resultStream_) return std::nullopt;
    char* buffer = nullptr;
    std::size_t size = 0;
    const ssize_t n = ::getline(&buffer, &size, resultStream_);
    std::string line = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    std::free(buffer);
    if (n <= 0) return std::nullopt;
    auto result = Decode(line);
    if (!result) return std::nullopt;
    if (result->second.status == RunOutcome::Status::standing) {
        const std::string fifo = (scratch_ / ("state" + std::to_string(result->first))).string();
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd >= 0) {
            // Ids must be fresh: a second state under the same id would replace this entry and
            // lose the first one's write end.
            orders_[result->first] = fd;
            ::unlink(fifo.c_str());
        }
    }
    return result;
}

bool StateProcesses::Send(int id, const std::string& line) {
    const auto it = orders_.find(id);
    return it != orders_.end() && WriteAll(it->second, line);
}

std::vector<int> StateProcesses::Branch(int from,
                                        const std::vector<std::pair<int, Swipe>>& branches) {
    std::vector<int> sent;
    for (const auto& [id, swipe] : branches) {
        char line[96];
        // Id 7, direction 2 and time 1.5 become "x 7 2 1.500000", the form Serve parses.
        std::snprintf(line, sizeof line, "x %d %d %.6f\n", id, static_cast<int>(swipe.direction),
                      swipe.time);
        if (Send(from, line)) sent.push_back(id);
    }
    return sent;
}

std::map<int, RunOutcome> StateProcesses::Collect(const std::vector<int>& ids) {
    std::map<int, RunOutcome> out;
    std::set<int> pending(ids.begin(), ids.end());
    while (!pending.empty()) {
        auto result = ReadResult();
        if (!result) break;
        // A result for an id not asked for is read and dropped, so branches still outstanding
        // belong in the same call.
        if (pending.erase(result->first)) out[result->first] = std::move(result->second);
    }
    // States that ended and whose parents had gone before them come here; none is left waiting.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return out;
}

void StateProcesses::Quit(int id) {
    const auto it = orders_.find(id);
    if (it == orders_.end()) return;
    WriteAll(it->second, "q\n");
    ::close(it->second);
    orders_.erase(it);
}

}  // namespace levels
