#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "save/nrbf/SavedGameRecord.h"

// The sample streams written by .NET (Mono's BinaryFormatter) under the library name
// "nrbfcheck", made by tests/data/nrbf/MakeSamples.cs and kept beside it.
namespace nrbf_samples {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::string_view kCheckLibrary =
    "nrbfcheck, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

inline std::filesystem::path Dir() {
    return std::filesystem::path(PARCELHOP_SOURCE_DIR) / "tests" / "data" / "nrbf";
}

/// The file's bytes; a missing fixture fails the test that asked for it.
inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << path;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline Bytes Save(std::string_view name) {
    return ReadFile(Dir() / (std::string(name) + ".save"));
}

/// The values a sample holds, from the JSON file beside it.
inline nrbf::SavedGameRecord Values(std::string_view name) {
    const auto path = Dir() / (std::string(name) + ".json");
    std::ifstream in(path);
    EXPECT_TRUE(in) << "missing fixture " << path;
    if (!in) return {};
    const auto j = nlohmann::json::parse(in);
    nrbf::SavedGameRecord r;
    r.gameDataRevision = j.at("gameDataRevision");
    r.soundDisabled = j.at("soundDisabled");
    r.vibrationDisabled = j.at("vibrationDisabled");
    r.noShowAds = j.at("noShowAds");
    if (!j.at("startingAppRev").is_null()) r.startingAppRev = j.at("startingAppRev");
    r.savedLevelNumber = j.at("savedLevelNumber");
    r.levSecProgress = j.at("levSecProgress");
    r.playerCoins = j.at("playerCoins");
    r.tutorialEventSent = j.at("tutorialEventSent");
    r.playerHat = j.at("playerHat");
    if (!j.at("earnedPlayerHats").is_null()) {
        r.earnedPlayerHats = j.at("earnedPlayerHats").get<std::vector<std::int32_t>>();
    }
    return r;
}

/// Every occurrence of `from` replaced by `to` (both as raw bytes).
inline Bytes ReplaceAll(Bytes bytes, std::string_view from, std::string_view to) {
    Bytes out;
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes.size() - i >= from.size() &&
            std::equal(from.begin(), from.end(), bytes.begin() + static_cast<long>(i),
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
            out.insert(out.end(), to.begin(), to.end());
            i += from.size();
        } else {
            out.push_back(bytes[i++]);
        }
    }
    return out;
}

}  // namespace nrbf_samples
