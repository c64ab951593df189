/*
 * Builds the typed reads on the virtual GetString, parsing the text afresh on each call; absent
 * and unparsable values give the same zero or false.
 */
#include "engine/platform/services/RemoteConfigClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

std::int64_t RemoteConfigClient::GetInt64(const std::string& key) const {
    const std::optional<std::string> text = GetString(key);
    if (!text) return 0;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    // from_chars skips no spaces and accepts no plus sign: "-5" gives −5, but " 5" and "+5" give
    // 0.
    const auto res = std::from_chars(text->data(), end, value);
    // "1.5", "12abc" or a number beyond 64 bits is no whole number.
    if (res.ec != std::errc() || res.ptr != end) return 0;
    return value;
}

double RemoteConfigClient::GetDouble(const std::string& key) const {
    const std::optional<std::string> text = GetString(key);
    if (!text || text->empty()) return 0.0;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // The end check turns "2.5x" into 0, and the finite check does so for "nan" and for "1e999",
    // which overflows to infinity.
    if (end != text->c_str() + text->size() || !std::isfinite(value)) return 0.0;
    return value;
}

bool RemoteConfigClient::GetBool(const std::string& key) const {
    std::optional<std::string> text = GetString(key);
    if (!text) return false;
    // Taking unsigned char matters because tolower is undefined for negative values other than
    // EOF.
    std::transform(text->begin(), text->end(), text->begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return *text == "1" || *text == "true" || *text == "t" || *text == "yes" || *text == "y" ||
           *text == "on";
}

}  // namespace engine
