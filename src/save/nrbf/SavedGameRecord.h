#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf {

/// The saved game as the stream holds it: plain types only, hats as their 32-bit values, and
/// the two reference members as optional because a stream may hold null for them.
struct SavedGameRecord {
    std::int32_t gameDataRevision = 0;
    bool soundDisabled = false;
    bool vibrationDisabled = false;
    bool noShowAds = false;
    std::optional<std::string> startingAppRev;
    std::int32_t savedLevelNumber = 0;
    std::int32_t levSecProgress = 0;
    std::int32_t playerCoins = 0;
    bool tutorialEventSent = false;
    std::int32_t playerHat = 0;
    std::optional<std::vector<std::int32_t>> earnedPlayerHats;

    bool operator==(const SavedGameRecord&) const = default;
};

/// The names the stream carries for the record's types.
namespace names {
inline constexpr std::string_view kGameData = "GameData";
inline constexpr std::string_view kPlayerHats = "PlayerHats";
inline constexpr std::string_view kPlayerHatsArray = "PlayerHats[]";
inline constexpr std::string_view kEnumValue = "value__";
inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[PlayerHats, ";
inline constexpr std::string_view kListSuffix = "]]";
inline constexpr std::string_view kListItems = "_items";
inline constexpr std::string_view kListSize = "_size";
inline constexpr std::string_view kListVersion = "_version";
/// The library our own streams name for GameData and PlayerHats.
inline constexpr std::string_view kParcelhopLibrary =
    "Parcelhop, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
}  // namespace names

}  // namespace nrbf
