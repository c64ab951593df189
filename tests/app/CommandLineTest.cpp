#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

std::optional<CommandLine> Parse(std::vector<std::string> args, std::string* error) {
    args.insert(args.begin(), "parcelhop");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

TEST(CommandLine, ValuesThatCouldNeverFinishOrAreUndefinedAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--dt", "1e-50"},  // zero as a float: time would never move
        {"--dt", "0"},
        {"--dt", "5"},
        {"--frames", "1e30"},  // past any integer
        {"--frames", "-1"},
        {"--frames", "2.5"},
        {"--seconds", "1e308"},
        {"--seconds", "inf"},
        {"--seconds", "nan"},
        {"--at", "1e308"},
        {"--start-level", "214748365"},
        {"--start-level", "0"},
        {"--headless", "--screenshot", "shot.png"},
        {"--screenshot", "shot.png", "--headless"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        std::string error;
        EXPECT_FALSE(Parse(args, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLine, SaneValuesAreTaken) {
    std::string error;
    const auto cl = Parse({"--headless", "--dt", "0.01", "--frames", "100000000", "--seconds",
                           "86400", "--start-level", "100000000"},
                          &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_FLOAT_EQ(cl->dt, 0.01f);
    EXPECT_EQ(cl->frames, 100000000);
    EXPECT_EQ(cl->startLevel, 100000000);
}
