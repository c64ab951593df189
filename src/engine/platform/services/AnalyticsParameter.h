#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// One named, typed parameter of an analytics event.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double, std::int64_t> value;
};

using AnalyticsParameters = std::vector<AnalyticsParameter>;

}  // namespace engine
