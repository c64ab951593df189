#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "common/TilePositionIndex.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace {

using Lists = TilePositionIndex::Lists;

// What the index must agree with: the first match scanning the lists in order.
engine::Node* Scan(const Lists& lists, glm::vec3 target, float radius, bool skipOdd) {
    for (const auto& list : lists)
        for (const auto& h : list) {
            engine::Node* n = h.get();
            if (!n || (skipOdd && n->name() == "odd")) continue;
            if (glm::distance(n->position(), target) < radius) return n;
        }
    return nullptr;
}

}  // namespace

// Random boards with duplicates, tiles on cell edges, moves, renames, removals and lists that
// grow or are replaced: every query answers as the plain scan does.
TEST(TilePositionIndex, AgreesWithAScanOfTheListsInOrder) {
    engine::Scene scene;
    engine::Random::InitState(7);
    Lists lists(3);
    std::vector<engine::Handle<engine::Node>> all;
    auto addTile = [&](std::size_t list) {
        engine::Node* n = scene.CreateNode(engine::Random::Range(0, 4) == 0 ? "odd" : "tile");
        // Whole and half grid steps, a hair either side of a cell's edge.
        const float jitter = static_cast<float>(engine::Random::Range(-1, 2)) * 1e-6f;
        n->SetPosition({static_cast<float>(engine::Random::Range(-6, 7)) * 0.5f + jitter,
                        static_cast<float>(engine::Random::Range(0, 2)),
                        static_cast<float>(engine::Random::Range(-6, 7)) * 0.5f});
        lists[list].emplace_back(n);
        all.emplace_back(n);
    };
    for (int i = 0; i < 120; ++i)
        addTile(static_cast<std::size_t>(engine::Random::Range(0, 3)));

    TilePositionIndex index;
    int found = 0;
    glm::vec3 lastChange(0.0f);
    for (int round = 0; round < 40; ++round) {
        for (int q = 0; q < 60; ++q) {
            // The first query looks where the board last changed.
            const glm::vec3 target =
                q == 0 ? lastChange
                       : glm::vec3(static_cast<float>(engine::Random::Range(-7, 8)) * 0.5f,
                                   static_cast<float>(engine::Random::Range(0, 2)),
                                   static_cast<float>(engine::Random::Range(-7, 8)) * 0.5f);
            const float radius = q % 10 == 0 ? 3.0f : 0.05f;  // also wider than a cell
            const bool skipOdd = q % 2 == 0;
            engine::Node* want = Scan(lists, target, radius, skipOdd);
            engine::Node* got = index.FindFirst(lists, target, radius, [&](const engine::Node& n) {
                return !skipOdd || n.name() != "odd";
            });
            ASSERT_EQ(got, want) << "round " << round << " query " << q;
            found += want != nullptr;
        }
        // Change the board between rounds, the way a level does.
        engine::Node* some = all[static_cast<std::size_t>(engine::Random::Range(0, 120))].get();
        if (!some) continue;
        lastChange = some->position();
        switch (round % 5) {
            case 0:
                some->SetPosition(-some->position() + glm::vec3(0.5f, 0, 0));
                lastChange = some->position();
                break;
            case 1:
                some->SetName(some->name() == "odd" ? "tile" : "odd");
                break;
            case 2:
                scene.Destroy(some), scene.RunFrame(1.0f / 60);
                break;
            case 3:
                addTile(1);
                break;
            case 4:
                lists[2] = Lists::value_type(lists[2].rbegin(), lists[2].rend());
                break;
        }
    }
    EXPECT_GT(found, 100);  // the boards are dense enough for the answers to mean something
}

TEST(TilePositionIndex, OddPositionsAndRadiiFindNothingOrTheExactMatch) {
    engine::Scene scene;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Lists lists(1);
    for (glm::vec3 p : {glm::vec3(nan, 0, 0), glm::vec3(inf, 0, 0), glm::vec3(-inf, 0, 0),
                        glm::vec3(3e38f, 0, 0), glm::vec3(1, 0, 1)}) {
        engine::Node* n = scene.CreateNode("tile");
        n->SetPosition(p);
        lists[0].emplace_back(n);
    }
    TilePositionIndex index;
    EXPECT_EQ(index.FindFirst(lists, {nan, 0, 0}, 0.05f), nullptr);
    EXPECT_EQ(index.FindFirst(lists, {inf, 0, 0}, 0.05f), nullptr);
    EXPECT_EQ(index.FindFirst(lists, {3e38f, 0, 0}, 0.05f), lists[0][3].get());
    EXPECT_EQ(index.FindFirst(lists, {1, 0, 1.04f}, 0.05f), lists[0][4].get());
    EXPECT_EQ(index.FindFirst(lists, {1, 0, 1.06f}, 0.05f), nullptr);
    EXPECT_EQ(index.FindFirst(lists, {1, 0, 1}, 0.0f), nullptr);
    EXPECT_EQ(index.FindFirst(lists, {1, 0, 1}, nan), nullptr);
    EXPECT_EQ(index.FindFirst(Lists{}, {1, 0, 1}, 0.05f), nullptr);
}
