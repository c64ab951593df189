/*
 * Checks that opening an address logs it and hands it to the installed hook, that a hook returning
 * false is reported in the log, and that an empty address never reaches the hook.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

using namespace engine;

TEST(Application, OpenUrlLogsTheAddressAndCallsThePlatformHook) {
    const std::string url =
        "https://play.example.com/store/apps/details?id=com.Quillmont.Parcelhop";
    {
        Debug::Capture log;
        Application::SetOpenUrlHook({});
        Application::OpenURL(url);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"OpenURL: " + url}));
    }
    std::vector<std::string> opened;
    Application::SetOpenUrlHook([&](const std::string& u) {
        opened.push_back(u);
        return false;
    });
    Debug::Capture log;
    Application::OpenURL(url);
    Application::OpenURL("");
    EXPECT_EQ(opened, (std::vector<std::string>{url}));
    EXPECT_TRUE(log.Contains("could not open"));
    EXPECT_TRUE(log.Contains("ignored an empty address"));
    // The hook captures a local vector by reference, so it must be removed before that vector is
    // gone.
    Application::SetOpenUrlHook({});
}
