// What a player sees of the courier on each coaster piece, read from the pixels of whole-game
// renders: him at the landing, and planks never hiding him for more than a moment.
#ifdef PARCELHOP_HAVE_SDL

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/CoasterPieces.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "player/PlayerController.h"
#include "support/GameScene.h"
#include "support/OffscreenGl.h"
#include "support/OffscreenWindowTest.h"

namespace {

using testing_support::TempDir;

// A level of two sections joined by one coaster piece: four tiles up to the piece, four after.
std::string RideLevel(int pathType) {
    // The four tiles before the piece stand at z 0 to 3, so the piece begins on the next grid
    // cell.
    const glm::vec3 start(0, 0, 4);
    const glm::vec3 end = start + content::CoasterPieceEndOffset(pathType);
    std::ostringstream o;
    int id = 0;
    // Writes one object and returns its id. Ids count from 1 in writing order, so a parent must be
    // added before its children, and 0 refers to no object. Here the level gets 1, the first
    // section 2, its tiles 3 to 6, the coaster 7 and the second section 8. The extra text must
    // bring its own leading comma.
    auto add = [&](int type, int parent, const std::string& name, glm::vec3 p,
                   const std::string& extra = "") {
        o << (id ? ",\n" : "") << "  {\"levelObjectType\": " << type
          << ", \"parentReferenceID\": " << parent << ", \"name\": \"" << name
          << "\", \"position\": [" << p.x << ", " << p.y << ", " << p.z << "]" << extra << "}";
        return ++id;
    };
    o << "{\n \"levelNum\": 1,\n \"levelObjectList\": [\n";
    const std::string walkable = ", \"tagName\": \"WalkableCube\"";
    const int level = add(11, 0, "Level1", {0, 0, 0}, ", \"playerColor\": 0");
    const int s0 = add(8, level, "Section0", {0, 0, 0}, ", \"terrainSeed\": [1, 2, 3]");
    for (int z = 0; z < 4; ++z)
        add(1, s0, "WalkTile" + std::to_string(z), {0, 0, float(z)}, walkable);
    add(7, s0, "CoasterPath", start,
        ", \"tagName\": \"CoasterBridge\", \"coasterPathType\": " + std::to_string(pathType));
    // Positions are written in world coordinates: the section stands at end, and its tiles add end
    // again instead of starting from zero.
    const int s1 = add(8, level, "Section1", end, ", \"terrainSeed\": [4, 5, 6]");
    for (int z = 0; z < 4; ++z)
        add(1, s1, "WalkTile" + std::to_string(4 + z), end + glm::vec3(0, 0, z), walkable);
    const int endLevel = add(10, level, "EndLevel", end + glm::vec3(0, 0, 4));
    add(1, endLevel, "StreetTile", end + glm::vec3(0, 0, 4), walkable);
    o << "\n ]\n}\n";
    return o.str();
}

// Pixels that differ between two renders of the same frame.
int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Steps through four bytes a pixel and ignores the fourth. The three channel differences are
    // summed, and the sum must exceed 24: differences of 10, 8 and 6 do not count, 10, 8 and 7 do.
    // If the sizes differ, the surplus of the longer image is left out.
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) >
             24;
    return n;
}

void Show(const std::vector<engine::MeshRenderer*>& renderers, bool shown) {
    for (engine::MeshRenderer* r : renderers)
        r->SetEnabled(shown);
}

// Fixture that opens the offscreen window and turns the current state of a scene into pixels. Open
// must succeed before Render is used.
class CoasterRideView : public testing_support::OffscreenWindowTest<> {
  protected:
    CoasterRideView() : OffscreenWindowTest("parcelhop-rideview-") {}

    bool Open() {
        engine::SdlBackendConfig config;
        config.msaaSamples = 0;
        return OffscreenWindowTest::Open(config);
    }
    // Draws the scene without advancing it, so several calls between two frames picture the same
    // moment. The screenshot has to be requested before Present. The pixels are returned by value,
    // so a later call cannot change an earlier picture.
    std::vector<std::uint8_t> Render(engine::Scene& scene) {
        PLATFORM_ALLOCATIONS;
        backend_.RequestScreenshot("");
        backend_.Present(scene);
        return backend_.lastScreenshot();
    }
};

// How much of the courier shows, over how much would show with no plank in front of him, in a
// sample of frames from the swipe onto the piece to half a second after the landing.
struct RideView {
    // Runs parallel to fullPixels: the same index is the same sample. A value of 0 also stands for
    // a moment when he would not show even without the planks.
    std::vector<float> shown;     // per sample
    std::vector<int> fullPixels;  // his pixels with the planks hidden
    // Stays -1 until he lands, so it must be checked before it is used as an index.
    int landingSample = -1;       // the first sample under control again
};

constexpr int kSampleEvery = 3;  // frames, at 60 a second
constexpr float kSampleSeconds = kSampleEvery / 60.0f;

// Builds a small level for each piece type, swipes the courier onto the piece and samples the
// picture until half a second after he lands. The samples are judged only once the ride is over.
TEST_F(CoasterRideView, TheCourierShowsAtEveryLandingAndPlanksHideHimOnlyForAMoment) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    // Used as a path prefix for the level, the landing picture and the printed trace of each
    // piece. When it is not set, nothing is kept.
    const char* keep = std::getenv("PARCELHOP_KEEP_SCREENSHOT");
    for (int type = 0; type < content::kCoasterPieceCount; ++type) {
        const std::string name(content::CoasterPieceName(type));
        SCOPED_TRACE(name);
        TempDir dir;
        const auto levels = dir.path() / "levels";
        std::filesystem::create_directories(levels);
        std::ofstream(levels / "ride.json") << RideLevel(type);
        if (keep)
            std::ofstream(std::string(keep) + "-" + std::to_string(type) + ".json")
                << RideLevel(type);
        // Builds a list of sixteen entries, the ride first and then fifteen nulls, and uses it for
        // both order lists.
        std::string order = "[\"ride.json\"";
        for (int i = 1; i < 16; ++i)
            order += ", null";
        order += "]";
        std::ofstream(levels / "orders.json")
            << "{\"loadGameLevels0\": " << order << ", \"loadGameLevels1\": " << order << "}";
        content::ContentOptions options;
        options.levelsDir = levels;
        options.startLevel = 1;
        testing_support::GameScene game(dir.path() / "data", options);
        game.RunUntil(3.0);
        engine::Node* player = game.scene.FindRoot("Level")->FindDescendant("Player");
        ASSERT_NE(player, nullptr);
        auto* courier = player->GetComponent<PlayerController>();
        ASSERT_NE(courier, nullptr);
        // The ride is recognised by the loss of control, so he must have control before the swipe.
        // Otherwise the frames before it would pass for a ride.
        ASSERT_TRUE(courier->underPlayerControl);
        engine::Node* piece = game.TopLevel()->FindDescendant("CoasterPath");
        ASSERT_NE(piece, nullptr);

        courier->RequestedTouchDirection({0, 0, 1});
        RideView view;
        bool rode = false;
        int afterLanding = 0;
        // Gives up after 1200 frames, or 20 seconds, so a ride that never ends fails below instead
        // of hanging.
        for (int frame = 0; frame < 60 * 20 && afterLanding < 30; ++frame) {
            game.scene.RunFrame(1.0f / 60.0f);
            // Latches once control is lost. After that, the first frame with control again is the
            // landing.
            rode = rode || !courier->underPlayerControl;
            if (rode && courier->underPlayerControl) ++afterLanding;
            // Keeps every third frame and also the landing frame itself. A landing on frame 100
            // would otherwise be passed over, since 100 is not a multiple of 3.
            if (frame % kSampleEvery != 0 && afterLanding != 1) continue;
            if (!rode) continue;
            const auto him = player->GetComponentsInChildren<engine::MeshRenderer>();
            // Only planks that are visible now are collected, because Show turns on everything in
            // its list afterwards and would reveal a plank that was meant to be hidden.
            std::vector<engine::MeshRenderer*> planks;
            for (const auto& c : piece->children())
                if (c->name() == "BridgePlank")
                    for (auto* r : c->GetComponentsInChildren<engine::MeshRenderer>())
                        if (r->enabled()) planks.push_back(r);
            // Four pictures of one moment: everything, without him, without him or planks, and him
            // without planks. Taking him away changes exactly the pixels where he shows, so the
            // first pair counts him behind the planks and the last pair counts him in the open.
            // With 600 and 800 pixels the share is 0.75.
            const auto all = Render(game.scene);
            Show(him, false);
            const auto without = Render(game.scene);
            Show(planks, false);
            const auto bare = Render(game.scene);
            Show(him, true);
            const auto alone = Render(game.scene);
            // Planks and courier must both be visible again before the next frame runs.
            Show(planks, true);
            const int full = Differing(alone, bare);
            view.fullPixels.push_back(full);
            view.shown.push_back(full > 0 ? float(Differing(all, without)) / float(full) : 0.0f);
            if (afterLanding == 1 && view.landingSample < 0) {
                view.landingSample = int(view.shown.size()) - 1;
                if (keep) {
                    const std::string path =
                        std::string(keep) + "-" + std::to_string(type) + "-" + name + ".png";
                    // Saves the first of the four pictures, the one with planks and courier as the
                    // player sees them. The size comes from the latest render of the same window.
                    engine::SdlBackend::SavePng(path, backend_.lastScreenshotWidth(),
                                                backend_.lastScreenshotHeight(), all);
                }
            }
        }
        ASSERT_TRUE(rode);
        // Must stop the test, since casting -1 to an unsigned index below would run far past the
        // samples.
        ASSERT_GE(view.landingSample, 0) << "never landed";

        // At the landing and after it, all of him shows, at his usual size.
        for (std::size_t i = std::size_t(view.landingSample); i < view.shown.size(); ++i) {
            EXPECT_GE(view.shown[i], 0.9f) << "sample " << i << " after landing";
            EXPECT_GE(view.fullPixels[i], 400) << "sample " << i << " after landing";
        }
        // Along the ride, no plank covers most of him for longer than a moment.
        int run = 0, longest = 0;
        std::ostringstream trace;
        for (std::size_t i = 0; i < std::size_t(view.landingSample); ++i) {
            // A sample with less than half of him showing extends the run and any other resets it.
            // Shares of 0.9, 0.4, 0.3, 0.6, 0.2 give runs of 0, 1, 2, 0, 1, so the longest is 2.
            run = view.shown[i] < 0.5f ? run + 1 : 0;
            longest = std::max(longest, run);
            trace << int(view.shown[i] * 100) << " ";
        }
        // At 0.05 seconds a sample, five hidden samples in a row still pass and six fail.
        EXPECT_LE(longest * kSampleSeconds, 0.25f) << "hidden for " << longest * kSampleSeconds
                                                   << " s; shown % per sample: " << trace.str();
        if (keep) std::printf("%s: %s\n", name.c_str(), trace.str().c_str());
    }
}

}  // namespace

#endif  // PARCELHOP_HAVE_SDL
