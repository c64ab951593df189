#include "level/LevelOrders.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "level/LevelAssetFile.h"

namespace {

using json = nlohmann::json;
constexpr const char* kOrdersFile = "orders.json";

class AssetCache {
  public:
    explicit AssetCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    std::shared_ptr<const GameLevel> Get(const std::string& file) {
        auto it = assets_.find(file);
        if (it == assets_.end()) {
            auto level = LevelAssetFile::Read(dir_ / file);
            it = assets_
                     .emplace(file, level ? std::make_shared<const GameLevel>(std::move(*level))
                                          : nullptr)
                     .first;
        }
        return it->second;
    }

  private:
    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<const GameLevel>> assets_;
};

void Log(const std::string& why) {
    engine::Debug::Log(std::string("Level orders '") + kOrdersFile + "': " + why);
}

LevelOrders::Order ReadOrder(const json& doc, const char* key, AssetCache& cache) {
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
            order.push_back(cache.Get(slot.get<std::string>()));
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

LevelOrders LevelOrders::Load(const std::filesystem::path& dir) {
    LevelOrders orders;
    std::ifstream in(dir / kOrdersFile, std::ios::binary);
    if (!in) {
        Log("cannot be read in " + dir.string() + "; no level can be loaded");
        return orders;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log("not a valid JSON object; no level can be loaded");
        return orders;
    }
    AssetCache cache(dir);
    orders.loadGameLevels0 = ReadOrder(doc, "loadGameLevels0", cache);
    orders.loadGameLevels1 = ReadOrder(doc, "loadGameLevels1", cache);
    return orders;
}
