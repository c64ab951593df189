#include <gtest/gtest.h>

#include "content/CoasterPieces.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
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
