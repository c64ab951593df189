#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "content/CoasterPieces.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "player/PlankFader.h"

namespace {

struct Fixture {
    engine::Scene scene;
    engine::TemplateRef plank = engine::MakeTemplate("BridgePlank", content::BuildBridgePlank);
    engine::Node* courier;
    PlankFader* fader;

    Fixture() {
        engine::Node* cam = scene.CreateNode("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0.0f, 10.0f, -14.0f});
        cam->SetRotation(engine::math::EulerToQuat({27.0f, 0.0f, 0.0f}));
        cam->AddComponent<engine::Camera>();
        courier = scene.CreateNode("Player");
        fader = courier->AddComponent<PlankFader>();
    }
    engine::Node* Plank(glm::vec3 at) {
        engine::Node* p = plank->Instantiate(scene, nullptr);
        p->SetPosition(at);
        fader->Track(p);
        return p;
    }
    static const engine::Material& Look(engine::Node* plank) {
        return plank->child(0)->GetComponent<engine::MeshRenderer>()->material();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(1.0f / 60.0f);
    }
};

}  // namespace

TEST(PlankFader, APlankOnTheSightLineFadesWhileInTheWayAndComesBackOnceHeIsClear) {
    Fixture f;
    // On the line from the camera down to his middle, three tiles in front of him.
    engine::Node* inTheWay = f.Plank({0.0f, 2.7f, -3.0f});
    engine::Node* beside = f.Plank({3.0f, 2.7f, -3.0f});
    f.Frames(1);
    const float first = f.Look(inTheWay).color().w;
    EXPECT_LT(first, 1.0f);
    EXPECT_GT(first, f.fader->fadedAlpha);  // fading, not snapped
    f.Frames(8);
    EXPECT_FLOAT_EQ(f.Look(inTheWay).color().w, f.fader->fadedAlpha);
    EXPECT_EQ(f.Look(inTheWay).blend(), engine::BlendMode::Alpha);
    EXPECT_FLOAT_EQ(f.Look(beside).color().w, 1.0f);
    EXPECT_EQ(f.Look(beside).blend(), engine::BlendMode::Opaque);

    f.courier->SetPosition({0.0f, 0.0f, -6.0f});  // past it: the plank is behind his back now
    f.Frames(9);
    EXPECT_FLOAT_EQ(f.Look(inTheWay).color().w, 1.0f);
    EXPECT_EQ(f.Look(inTheWay).blend(), engine::BlendMode::Opaque);

    // A plank removed with its coaster is simply forgotten.
    f.scene.Destroy(inTheWay);
    f.Frames(1);
    EXPECT_EQ(f.fader->trackedPlanks(), 1);
}

// A plank that was clear fades once it comes into the way, whether its coaster moved (by a
// switch) or the room kept round planks grew: nothing worked out about it before is kept.
TEST(PlankFader, APlankThatComesIntoTheWayLaterFades) {
    Fixture f;
    engine::Node* coaster = f.scene.CreateNode("Coaster");
    engine::Node* moved = f.Plank({3.0f, 2.7f, -3.0f});
    moved->SetParent(coaster, true);
    engine::Node* beside = f.Plank({2.0f, 2.7f, -3.0f});
    f.Frames(3);
    EXPECT_FLOAT_EQ(f.Look(moved).color().w, 1.0f);
    EXPECT_FLOAT_EQ(f.Look(beside).color().w, 1.0f);
    coaster->SetPosition({-3.0f, 0.0f, 0.0f});
    f.Frames(9);
    EXPECT_FLOAT_EQ(f.Look(moved).color().w, f.fader->fadedAlpha);
    EXPECT_FLOAT_EQ(f.Look(beside).color().w, 1.0f);
    f.fader->clearance = 2.5f;
    f.Frames(9);
    EXPECT_FLOAT_EQ(f.Look(beside).color().w, f.fader->fadedAlpha);
}

// Planks clear of the way are not tested every frame; however slowly the sight line creeps
// onto one, a plank is never left solid on a frame it stands in the way. Checked against the
// exact test, worked out here, while the courier walks along a row of planks just in front of
// him (where the sight line moves as fast as he does) and back.
TEST(PlankFader, APlankIsNeverLeftSolidWhileTheSightLineCrossesIt) {
    Fixture f;
    std::vector<engine::Node*> row;
    for (int i = 0; i < 7; ++i)
        row.push_back(f.Plank({static_cast<float>(i) * 1.5f - 4.5f, 1.2f, -1.0f}));
    auto inTheWay = [&](engine::Node* plank) {
        const engine::Node* mesh = plank->child(0);
        const engine::Bounds box = mesh->GetComponent<engine::MeshFilter>()->sharedMesh()->bounds();
        const glm::vec3 lo = box.min() - glm::vec3(f.fader->clearance);
        const glm::vec3 hi = box.max() + glm::vec3(f.fader->clearance);
        const glm::vec3 eye =
            mesh->InverseTransformPoint(engine::Camera::main()->node()->position());
        for (float height : {0.15f, 0.85f}) {
            const glm::vec3 end =
                mesh->InverseTransformPoint(f.courier->position() + f.courier->up() * height);
            float enter = 0.0f, leave = 1.0f;
            for (int k = 0; k < 3; ++k) {
                const float d = end[k] - eye[k];
                if (std::abs(d) < 1e-6f) {
                    if (eye[k] < lo[k] || eye[k] > hi[k]) enter = 2.0f;
                    continue;
                }
                const float t0 = (lo[k] - eye[k]) / d, t1 = (hi[k] - eye[k]) / d;
                enter = std::max(enter, std::min(t0, t1));
                leave = std::min(leave, std::max(t0, t1));
            }
            if (enter <= leave) return true;
        }
        return false;
    };
    int fadedFrames = 0;
    for (int frame = 0; frame < 2000; ++frame) {
        f.courier->SetPosition({6.0f * std::sin(static_cast<float>(frame) * 0.004f), 0.0f, 0.0f});
        f.Frames(1);
        for (engine::Node* plank : row) {
            if (!inTheWay(plank)) continue;
            ++fadedFrames;
            ASSERT_LT(f.Look(plank).color().w, 1.0f) << "frame " << frame;
        }
    }
    EXPECT_GT(fadedFrames, 100);
}

// What is watched is the plank: its mesh moved off it is still watched while the plank lives,
// and forgotten with the plank once that is gone.
TEST(PlankFader, AMeshMovedOffItsPlankIsWatchedWhileThePlankLives) {
    Fixture f;
    engine::Node* holder = f.scene.CreateNode("Holder");
    engine::Node* kept = f.Plank({0.0f, 2.7f, -3.0f});
    engine::Node* gone = f.Plank({0.0f, 2.7f, -3.2f});
    f.Frames(9);
    ASSERT_FLOAT_EQ(f.Look(kept).color().w, f.fader->fadedAlpha);
    ASSERT_FLOAT_EQ(f.Look(gone).color().w, f.fader->fadedAlpha);
    engine::Node* keptMesh = kept->child(0);
    engine::Node* goneMesh = gone->child(0);
    keptMesh->SetParent(holder, true);
    goneMesh->SetParent(holder, true);
    f.scene.Destroy(gone);
    f.Frames(1);
    EXPECT_EQ(f.fader->trackedPlanks(), 1);

    f.courier->SetPosition({0.0f, 0.0f, -6.0f});  // both meshes are clear of him now
    f.Frames(9);
    const auto look = [](engine::Node* mesh) {
        return mesh->GetComponent<engine::MeshRenderer>()->material().color().w;
    };
    EXPECT_FLOAT_EQ(look(keptMesh), 1.0f);
    EXPECT_FLOAT_EQ(look(goneMesh), f.fader->fadedAlpha);  // forgotten as it was
}

// Planks laid under a coaster, as the ride lays them, sleep together while clear of the way;
// whatever then brings one into the way wakes it: its coaster or the level above moving, the
// plank or its mesh moved, the plank taken under something that moves, or its mesh's box
// grown (its own mesh changed, or another one given to it).
TEST(PlankFader, ASleepingRunOfPlanksWakesForWhateverBringsOneIntoTheWay) {
    const std::vector<std::pair<const char*, std::function<void(engine::Node*, engine::Node*)>>>
        disturbances = {
            {"coaster moved",
             [](engine::Node* coaster, engine::Node*) {
                 coaster->SetPosition({-3.0f, 0.0f, 0.0f});
             }},
            {"level moved",
             [](engine::Node* coaster, engine::Node*) {
                 coaster->parent()->SetPosition({-3.0f, 0.0f, 0.0f});
             }},
            {"plank moved",
             [](engine::Node*, engine::Node* plank) {
                 plank->SetPosition({0.0f, 2.7f, -3.0f});
             }},
            {"mesh moved",
             [](engine::Node*, engine::Node* plank) {
                 plank->child(0)->SetPosition({0.0f, 2.7f, -3.0f});
             }},
            {"plank taken under a mover",
             [](engine::Node* coaster, engine::Node* plank) {
                 engine::Node* mover = coaster->scene()->CreateNode("Mover");
                 plank->SetParent(mover, true);
                 mover->SetPosition({-3.0f, 0.0f, 0.0f});
             }},
            {"box grown",
             [](engine::Node*, engine::Node* plank) {
                 plank->child(0)->GetComponent<engine::MeshFilter>()->mesh().SetBounds(
                     engine::Bounds::FromMinMax(glm::vec3(-4.0f), glm::vec3(4.0f)));
             }},
            {"another mesh given",
             [](engine::Node*, engine::Node* plank) {
                 auto big = std::make_shared<engine::Mesh>("Big");
                 big->SetBounds(engine::Bounds::FromMinMax(glm::vec3(-4.0f), glm::vec3(4.0f)));
                 plank->child(0)->GetComponent<engine::MeshFilter>()->SetSharedMesh(big);
             }},
        };
    for (const auto& [what, disturb] : disturbances) {
        SCOPED_TRACE(what);
        Fixture f;
        engine::Node* coaster = f.scene.CreateNode("Coaster", f.scene.CreateNode("Level"));
        std::vector<engine::Node*> planks;
        for (float x : {3.0f, 4.5f, 6.0f}) {
            planks.push_back(f.plank->Instantiate(f.scene, coaster));
            planks.back()->SetPosition({x, 2.7f, -3.0f});
            f.fader->Track(planks.back());
        }
        f.Frames(30);
        for (engine::Node* p : planks)
            ASSERT_FLOAT_EQ(f.Look(p).color().w, 1.0f);
        disturb(coaster, planks[0]);
        f.Frames(9);
        EXPECT_FLOAT_EQ(f.Look(planks[0]).color().w, f.fader->fadedAlpha);
        EXPECT_FLOAT_EQ(f.Look(planks[2]).color().w, 1.0f);
    }
}
