// The game as a web page. The page (web/index.html) mounts the save folder from IndexedDB,
// fetches what the address asks for (an input script, remote values) and then starts main
// with a command line built from the address; main sets up the game and hands the frame loop
// to the browser.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <emscripten.h>

#include "analytics/DesktopServices.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/StateSnapshot.h"
#include "content/SoundBank.h"
#include "engine/backend/ScriptedBackend.h"
#include "engine/backend/headless/InputScript.h"
#include "engine/backend/web/WebAudioOutput.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebFrameLoop.h"
#include "engine/backend/web/WebHaptics.h"
#include "engine/backend/web/WebOpenUrl.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/BuildUiDrawList.h"

namespace {

// Everything the running page needs; it lives as long as the page.
struct WebGame {
    CommandLine commandLine;
    std::shared_ptr<DesktopServices> services;
    engine::WebBackend window;
    engine::WebAudioOutput audio;
    std::optional<engine::ScriptedBackend> scripted;
    engine::Scene scene;
    std::string stateText;
    bool finished = false;
};

WebGame* game = nullptr;

constexpr std::uintmax_t kWebEventsLimit = 64 * 1024;

// Tells the page that the game stopped by itself (--seconds, --frames).
// clang-format off
EM_JS(void, ParcelhopFinished, (), {
    if (Module.onGameFinished) Module.onGameFinished();
});
// clang-format on

}  // namespace

extern "C" {

/// The game's state snapshot as JSON text, for the page's tests; empty before the game runs.
EMSCRIPTEN_KEEPALIVE const char* parcelhop_state_json() {
    if (!game) return "";
    game->stateText = StateSnapshot(game->scene);
    return game->stateText.c_str();
}

/// Frames run and the milliseconds they took, as JSON, for the page's measurements.
EMSCRIPTEN_KEEPALIVE const char* parcelhop_frame_stats_json() {
    static std::string text;
    const engine::WebFrameStats& s = engine::webFrameStats();
    text = "{\"frames\":" + std::to_string(s.frames) + ",\"totalMs\":" + std::to_string(s.totalMs) +
           ",\"worstMs\":" + std::to_string(s.worstMs) +
           ",\"firstFrameAtMs\":" + std::to_string(s.firstFrameAtMs) + "}";
    return text.c_str();
}

/// The work and interval of each of the last `count` frames (at most the kept ones), oldest
/// first, as JSON: {"work":[ms...],"interval":[ms...]}.
EMSCRIPTEN_KEEPALIVE const char* parcelhop_frame_times_json(int count) {
    static std::string text;
    const engine::WebFrameStats& s = engine::webFrameStats();
    const std::size_t kept =
        static_cast<std::size_t>(std::min<long long>(s.frames, engine::WebFrameStats::kKept));
    const std::size_t n = std::min(kept, static_cast<std::size_t>(std::max(count, 0)));
    std::string work, interval;
    char number[32];
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at =
            (s.next + engine::WebFrameStats::kKept - n + i) % engine::WebFrameStats::kKept;
        std::snprintf(number, sizeof number, "%s%.3f", i ? "," : "", double(s.workMs[at]));
        work += number;
        std::snprintf(number, sizeof number, "%s%.3f", i ? "," : "", double(s.intervalMs[at]));
        interval += number;
    }
    text = "{\"work\":[" + work + "],\"interval\":[" + interval + "]}";
    return text.c_str();
}

/// Each frame from now on waits for its drawing, for frame-time measurements.
EMSCRIPTEN_KEEPALIVE void parcelhop_finish_each_frame() {
    engine::SetFinishEachFrame(true);
}

/// Whether the game stopped by itself (a run with --seconds or --frames that reached its end).
EMSCRIPTEN_KEEPALIVE int parcelhop_finished() {
    return game && game->finished ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
    std::string error;
    auto cl = CommandLine::Parse(argc, argv, &error);
    if (!cl) {
        std::fprintf(stderr, "parcelhop: %s\n", error.c_str());
        return 2;
    }
    if (!cl->CheckPaths(&error)) {
        std::fprintf(stderr, "parcelhop: %s\n", error.c_str());
        return 2;
    }
    engine::Debug::SetStream(stdout);  // the browser's console
    engine::Debug::SetVerbose(cl->verbose);
    // The sounds are synthesised on two workers while the page sets up and its first frames
    // run; the scene gets them when they are made.
    content::SoundBank::Prefetch();
    content::SoundBank::AllowLateDelivery();
    if (!UseDataFolder(*cl)) return 2;

    game = new WebGame{};
    game->commandLine = *cl;
    if (!game->window.Init({})) {
        std::fprintf(stderr, "parcelhop: this browser cannot draw the game (no WebGL 2)\n");
        return 1;
    }
    game->audio.Open();
    game->services = InstallServices(game->commandLine);
    // The page has no log file anyone reads; its console is where a developer looks. The file
    // is kept as a small ring in IndexedDB (the last 64 to 128 KiB, some 250 to 550 events),
    // which the browser stores whole at each sync.
    if (game->services) {
        game->services->SetEchoEvents(true);
        game->services->SetEventsLimit(kWebEventsLimit);
    }
    engine::Haptics::Install(engine::WebHaptics::Create());

    std::optional<engine::InputScript> script;
    if (!cl->inputScript.empty()) {
        script = engine::InputScript::Load(cl->inputScript, &error);
        if (!script) {
            std::fprintf(stderr, "parcelhop: %s\n", error.c_str());
            return 2;
        }
    } else {
        // A scripted run plays by itself: a "Rate" it taps is logged, no tab opens.
        engine::InstallWebOpenUrl();
    }
    const bool fixedStep = script.has_value();
    game->scripted.emplace(game->window, std::move(script), cl->dt);

    game->window.SetUiProvider(
        [](engine::UiDrawList& list) { engine::BuildUiDrawList(game->scene, list); });
    BuildGame(game->scene, game->commandLine);
    game->scripted->SetScene(&game->scene);

    engine::Backend& frames =
        fixedStep ? static_cast<engine::Backend&>(*game->scripted) : game->window;
    engine::RunWebFrameLoop(
        game->scene, frames,
        [] {
            game->audio.Pump();
            const CommandLine& c = game->commandLine;
            if (c.frames && engine::Time::frameCount() >= *c.frames) return false;
            if (c.seconds && engine::Time::timeAsDouble() >= *c.seconds) return false;
            return true;
        },
        [] {
            game->finished = true;
            if (!game->commandLine.stateOut.empty())
                WriteStateSnapshot(game->scene, game->commandLine.stateOut);
            ParcelhopFinished();
        });
    return 0;
}
