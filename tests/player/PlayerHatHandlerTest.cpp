/*
 * Checks which hat node hangs under the courier's hat container for a given saved choice. A
 * fixture builds the courier model beside a GameValues node, and the tests change the saved hat or
 * the loaded flag, run frames and compare the names of the container's children. Frames have to
 * run before that comparison, since a replaced hat stays a child until the frame's destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/VolatileGameValues.h"
#include "content/PlayerTemplate.h"
#include "engine/core/Scene.h"
#include "player/PlayerHatHandler.h"
#include "save/GameValues.h"

namespace {

struct Fixture {
    engine::Scene scene;
    GameValues* values;
    PlayerHatHandler* hats;
    engine::Node* container;

    explicit Fixture(PlayerHats saved) {
        // The loaded flag is static and outlives a test, so it is cleared before the scene is
        // built and again in the destructor; left true, it would let the hat appear in the first
        // frames.
        VolatileGameValues::Reset();
        values = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        values->playerHat = saved;
        engine::Node* courier = scene.CreateNode("CourierModel");
        content::BuildCourierModel(*courier, glm::vec4(1.0f));
        hats = courier->GetComponent<PlayerHatHandler>();
        container = hats->hatContainer.get();
    }
    ~Fixture() { VolatileGameValues::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(1.0f / 60.0f);
    }
    // What hangs under the hat container once the frame's destruction has run.
    std::vector<std::string> Worn() const {
        std::vector<std::string> names;
        for (const auto& c : container->children())
            names.push_back(c->name());
        return names;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(PlayerHatHandler, ASaveReadLateStillPutsTheSavedHatOn) {
    Fixture f(PlayerHats::crown01);
    f.Frames(5);
    EXPECT_EQ(f.Worn(), Names{});
    VolatileGameValues::playerDataLoaded = true;
    f.Frames(1);
    EXPECT_EQ(f.Worn(), Names{"crown01"});
    EXPECT_EQ(f.hats->wornHat()->localPosition(), glm::vec3(0.0f));
}

TEST(PlayerHatHandler, EachPlacementLeavesExactlyTheChosenHatOrNone) {
    Fixture f(PlayerHats::none);
    VolatileGameValues::playerDataLoaded = true;
    f.Frames(2);
    EXPECT_EQ(f.Worn(), Names{});

    f.values->playerHat = PlayerHats::top;
    // Placing twice within one frame must still end in a single topHat.
    f.hats->PlacePlayerHat();
    f.hats->PlacePlayerHat();
    f.Frames(1);
    EXPECT_EQ(f.Worn(), Names{"topHat"});

    f.values->playerHat = PlayerHats::headbag;
    f.hats->PlacePlayerHat();
    EXPECT_EQ(f.hats->wornHat()->name(), "headBag");  // the old one goes at the frame's end
    f.Frames(1);
    EXPECT_EQ(f.Worn(), Names{"headBag"});

    f.values->playerHat = PlayerHats::none;
    f.hats->PlacePlayerHat();
    f.Frames(1);
    EXPECT_EQ(f.Worn(), Names{});

    // A value outside the enumeration leaves him bare-headed too.
    f.values->playerHat = static_cast<PlayerHats>(42);
    f.hats->PlacePlayerHat();
    f.Frames(1);
    EXPECT_EQ(f.Worn(), Names{});
}
