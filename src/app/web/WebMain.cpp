// The game as a web page. The page (web/index.html) mounts the save folder from IndexedDB,
// fetches what the address asks for (an input script, remote values) and then starts main
// with a command line built from the address; main sets up the game and hands the frame loop
// to the browser.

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
           ",\"worstMs\":" + std::to_string(s.worstMs) + "}";
    return text.c_str();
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
    // The sounds are synthesised on workers while the page sets up.
    content::SoundBank::Prefetch();
    if (!UseDataFolder(*cl)) return 2;

    game = new WebGame{};
    game->commandLine = *cl;
    if (!game->window.Init({})) {
        std::fprintf(stderr, "parcelhop: this browser cannot draw the game (no WebGL 2)\n");
        return 1;
    }
    game->audio.Open();
    game->services = InstallServices(game->commandLine);
    // The page has no log file anyone reads; its console is where a developer looks.
    if (game->services) game->services->SetEchoEvents(true);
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
