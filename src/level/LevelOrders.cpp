/*
 * Reads the orders file into two lists of slots, and the level asset behind a slot only on demand.
 * Load checks the size, the nesting and the JSON form in turn, then fills both lists through one
 * cache. A LevelFile goes from unread, perhaps by way of a read on a worker, to read, and Get
 * keeps the outcome for good. `read_` and `ahead_` have no lock, so Get and ReadAhead of one file
 * must be called from one thread at a time.
 */
#include "level/LevelOrders.h"

#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "common/JsonTextShape.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameTimings.h"
#include "engine/platform/BoundedFile.h"
#include "level/LevelAssetFile.h"

namespace {

using json = nlohmann::json;
constexpr const char* kOrdersFile = "orders.json";
// Two lists of sixteen names; anything larger or deeper is no orders file.
constexpr std::uintmax_t kMaxOrdersBytes = 64 * 1024;
constexpr int kMaxOrdersDepth = 4;

// A slot names a file inside the levels folder: a relative path that never climbs out of it.
bool InsideTheFolder(const std::filesystem::path& name) {
    // A rooted name would replace the folder in `dir_ / file` instead of extending it.
    if (name.empty() || name.has_root_path()) return false;
    // Normalizing first folds the inner steps: "a/../b.json" becomes "b.json" and passes, while
    // "a/../../b.json" becomes "../b.json" and is refused.
    for (const auto& part : name.lexically_normal()) {
        if (part == "..") return false;
    }
    return name.lexically_normal().has_filename();
}

// One LevelFile per distinct name, so that both orders share what is read.
class FileCache {
  public:
    explicit FileCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // The key is the name as spelled, so "a.json" and "./a.json" are two entries.
    std::shared_ptr<LevelFile> Get(const std::string& file) {
        auto it = files_.find(file);
        if (it == files_.end())
            it = files_.emplace(file, std::make_shared<LevelFile>(dir_ / file)).first;
        return it->second;
    }

  private:
    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<LevelFile>> files_;
};

void Log(const std::string& why) {
    engine::Debug::Log(std::string("Level orders '") + kOrdersFile + "': " + why);
}

// Each array element adds exactly one slot, good or bad, so a bad entry cannot shift the levels
// after it: in ["a.json", 5, "b.json"] the last name is still level 3.
LevelOrders::Order ReadOrder(const json& doc, const char* key, FileCache& cache) {
    LevelOrders::Order order;
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        Log(std::string("'") + key +
            "' must be an array of file names or nulls; the order is empty");
        return order;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& slot = (*it)[i];
        if (slot.is_string()) {
            const std::string file = slot.get<std::string>();
            if (InsideTheFolder(file)) {
                order.push_back(cache.Get(file));
                continue;
            }
            Log(std::string("'") + key + "' slot " + std::to_string(i + 1) + " names '" + file +
                "', which is not a file in the levels folder; the slot is empty");
            order.push_back(nullptr);
        } else {
            if (!slot.is_null())
                Log(std::string("'") + key + "' slot " + std::to_string(i + 1) +
                    " is neither a file name nor null; the slot is empty");
            order.push_back(nullptr);
        }
    }
    return order;
}

}  // namespace

const std::shared_ptr<const GameLevel>& LevelFile::Get() {
    if (!read_) {
        engine::FrameTimingScope timing("level read");
        // Set before the outcome is known, so that a failed read counts as an answer too.
        read_ = true;
        if (ahead_.valid()) {
            // Blocks until the worker is done, and leaves the future empty.
            Ahead ahead = ahead_.get();
            engine::Debug::HoldLines::Replay(ahead.lines);
            level_ = std::move(ahead.level);
        } else if (auto level = LevelAssetFile::Read(path_)) {
            level_ = std::make_shared<const GameLevel>(std::move(*level));
        }
    }
    return level_;
}

void LevelFile::ReadAhead() {
    if (read_ || ahead_.valid()) return;
    try {
        // The worker gets its own copy of the path and touches no member. Without `launch::async`
        // the read could be put off until Get, which would gain nothing.
        ahead_ = std::async(std::launch::async, [path = path_] {
            Ahead ahead;
            engine::Debug::HoldLines hold;
            if (auto level = LevelAssetFile::Read(path))
                ahead.level = std::make_shared<const GameLevel>(std::move(*level));
            ahead.lines = hold.Take();
            return ahead;
        });
    } catch (const std::system_error&) {
        // No thread to spare: Get reads the file itself, as it always could.
    }
}

LevelOrders LevelOrders::Load(const std::filesystem::path& dir) {
    LevelOrders orders;
    const engine::BoundedRead read = engine::ReadBoundedFile(dir / kOrdersFile, kMaxOrdersBytes);
    if (!read.ok()) {
        Log("cannot be read in " + dir.string() + " (" + read.reason + "); no level can be loaded");
        return orders;
    }
    const std::string text = read.text();
    // Measured on the text, so that deep nesting is refused before the parser builds a document
    // from it.
    if (JsonTextShape::Measure(text).deepest > kMaxOrdersDepth) {
        Log("nested too deep; no level can be loaded");
        return orders;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // catches.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log("not a valid JSON object; no level can be loaded");
        return orders;
    }
    FileCache cache(dir);
    orders.loadGameLevels0 = ReadOrder(doc, "loadGameLevels0", cache);
    orders.loadGameLevels1 = ReadOrder(doc, "loadGameLevels1", cache);
    return orders;
}
