#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSettings.h"
#include "support/OffscreenGl.h"

namespace testing_support {

/// A test that draws through a real window on SDL's offscreen driver. Each test starts from
/// fresh screen and render settings, and ends with the window closed and its per-process home
/// folder removed. `Base` is ::testing::Test or a TestWithParam.
template <class Base = ::testing::Test>
class OffscreenWindowTest : public Base {
  protected:
    explicit OffscreenWindowTest(std::string folderPrefix) : prefix_(std::move(folderPrefix)) {}

    void SetUp() override {
        dir_ = UseOffscreenVideo(prefix_);
        engine::Screen::Reset();
        engine::RenderSettings::Reset();
        engine::Application::SetTargetFrameRate(60);
    }
    void TearDown() override {
        {
            PLATFORM_ALLOCATIONS;
            backend_.Shutdown();
        }
        engine::Screen::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    /// Opens the window unpaced (tests run on game time). Where no GL context can be had, keeps
    /// the driver's last line as the reason to skip.
    bool Open(engine::SdlBackendConfig config = {}) {
        engine::Debug::Capture log;
        config.framePacing = false;
        PLATFORM_ALLOCATIONS;
        if (backend_.Init(config)) return true;
        skipReason_ = log.lines().empty() ? "unknown" : log.lines().back();
        return false;
    }

    std::filesystem::path dir_;  // HOME and the shader cache of this test process
    std::string skipReason_;
    engine::SdlBackend backend_;

  private:
    std::string prefix_;
};

}  // namespace testing_support
