#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "common/PlayerHats.h"
#include "content/HatIcons.h"
#include "content/HatTemplates.h"
#include "content/PlayerTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshFilter.h"

namespace {

constexpr PlayerHats kAllHats[] = {
    PlayerHats::top,         PlayerHats::coonskin,   PlayerHats::headphonesRedBlack,
    PlayerHats::weldersMask, PlayerHats::voodooMask, PlayerHats::crown01,
    PlayerHats::headbag};

std::vector<glm::vec3> WorldVertices(const engine::Node& root) {
    std::vector<glm::vec3> out;
    for (auto* filter : root.GetComponentsInChildren<engine::MeshFilter>(true)) {
        const engine::Mesh* mesh = filter->sharedMesh().get();
        if (!mesh) continue;
        const glm::mat4 m = filter->node()->localToWorld();
        for (const glm::vec3& v : mesh->vertices())
            out.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
    }
    return out;
}

float DistanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// A limb is a capsule along its node's -y from the node's origin; its mesh bounds give the
// length and the radius.
struct Limb {
    glm::vec3 a, b;
    float radius;
};

Limb LimbOf(const engine::Node& n) {
    const engine::Bounds bounds = n.GetComponent<engine::MeshFilter>()->sharedMesh()->bounds();
    const float radius = bounds.extents.x;
    const glm::mat4 m = n.localToWorld();
    const glm::vec3 a = glm::vec3(m * glm::vec4(0.0f, bounds.max().y - radius, 0.0f, 1.0f));
    const glm::vec3 b = glm::vec3(m * glm::vec4(0.0f, bounds.min().y + radius, 0.0f, 1.0f));
    return {a, b, radius};
}

}  // namespace

// Every hat rides on the head through every move the courier makes, and no arm swings
// through it: the dance raises the arms beside the head, the hop throws them up. (A coaster
// ride poses him Idle and turns him whole with the track.)
TEST(HatTemplates, EveryHatSitsOnTheHeadAndClearsTheArmsInEveryPose) {
    for (PlayerHats hat : kAllHats) {
        SCOPED_TRACE(PlayerHatsName(hat));
        engine::Scene scene;
        engine::Node* courier = scene.CreateNode("Courier");
        content::BuildCourierModel(*courier, glm::vec4(1.0f));
        engine::Node* head = courier->Find("Meshes/Stickman/Stickman_heads_sphere");
        engine::Node* container = head->FindChild("HatContainer");
        ASSERT_NE(container, nullptr);
        engine::Node* worn = content::HatTemplate(hat)->Instantiate(scene, container);
        auto* animator = courier->Find("Meshes/Stickman")->GetComponent<engine::Animator>();

        for (const char* state : {"Idle", "Moving", "JumpBack", "Dance"}) {
            SCOPED_TRACE(state);
            for (const char* other : {"Moving", "JumpBack", "Dance"})
                animator->SetBool(other, std::string(other) == state);
            animator->Play(state, 0.0f);
            for (int step = 0; step < 24; ++step) {
                animator->Evaluate(step == 0 ? 0.0f : 1.0f / 30.0f);
                const std::vector<glm::vec3> hatPoints = WorldVertices(*worn);
                ASSERT_FALSE(hatPoints.empty());
                // Seated: it touches the head rather than floating above it.
                const glm::vec3 centre = head->position();
                float nearest = 1e9f;
                for (const glm::vec3& p : hatPoints)
                    nearest = std::min(nearest, glm::length(p - centre));
                EXPECT_LT(nearest, content::kCourierHeadRadius + 0.03f) << "step " << step;
                for (const char* arm : {"ArmL", "ArmR"}) {
                    const Limb limb = LimbOf(*courier->Find(std::string("Meshes/Stickman/") + arm));
                    float closest = 1e9f;
                    for (const glm::vec3& p : hatPoints)
                        closest = std::min(closest, DistanceToSegment(p, limb.a, limb.b));
                    EXPECT_GT(closest, limb.radius) << arm << " step " << step;
                }
            }
        }
    }
}

// The shop's pictures are drawn from the models: each one fills its square and is opaque where
// the hat is, so it reads at card size.
TEST(HatTemplates, EveryHatHasAnIconThatFillsItsSquare) {
    EXPECT_FALSE(content::RenderHatIcon(PlayerHats::none, 64));
    for (PlayerHats hat : kAllHats) {
        SCOPED_TRACE(PlayerHatsName(hat));
        const engine::Sprite icon = content::RenderHatIcon(hat, 64);
        ASSERT_TRUE(icon);
        ASSERT_EQ(icon.texture->width, 64);
        int opaque = 0;
        int lo = 64, hi = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (icon.texture->At(x, y)[3] > 200) {
                    ++opaque;
                    lo = std::min({lo, x, y});
                    hi = std::max({hi, x, y});
                }
        EXPECT_GT(opaque, 64 * 64 / 4);
        EXPECT_GT(hi - lo, 52);  // the larger side spans nearly the whole square
    }
}

// The shop paints its cards mid-game; the game's clock must not start again from zero.
TEST(HatTemplates, PaintingAnIconLeavesTheGameClockRunning) {
    engine::Scene game;
    for (int i = 0; i < 30; ++i)
        game.RunFrame(1.0f / 60.0f);
    engine::Time::SetTimeScale(0.5f);
    const double time = engine::Time::timeAsDouble();
    ASSERT_GT(time, 0.4);
    const engine::Sprite icon = content::RenderHatIcon(kAllHats[0], 32);
    ASSERT_TRUE(icon);
    icon.texture->At(0, 0);  // painted here, on first read
    EXPECT_EQ(engine::Time::timeAsDouble(), time);
    EXPECT_EQ(engine::Time::frameCount(), 30);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    engine::Time::SetTimeScale(1.0f);
}
