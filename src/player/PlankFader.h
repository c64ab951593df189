#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/render/Bounds.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

/// Turns see-through the coaster planks that stand between the camera and the courier, so
/// that the top of a loop or the far side of a corkscrew never hides him for long; each comes
/// back to solid once he is clear of it. Lives on the player node; BridgeLayer hands it every
/// plank it lays.
class PlankFader : public engine::Component {
  public:
    /// Opacity of a plank in the way.
    float fadedAlpha = 0.25f;
    /// Time a plank takes to fade out fully, or back in.
    float fadeSeconds = 0.1f;
    /// How far round the sight line a plank counts as in the way: about the courier's
    /// half-width, so a plank that covers only his edge stays solid.
    float clearance = 0.3f;

    /// Watches a newly laid plank (its first child carries the mesh).
    void Track(engine::Node* plank);
    /// Planks watched and alive.
    int trackedPlanks() const;

    void LateUpdate() override;

  private:
    // The mesh's parts are found once, when the plank is laid: a plank never changes them.
    struct Watched {
        engine::Handle<engine::Node> plank;
        engine::Handle<engine::MeshRenderer> renderer;
        engine::Handle<engine::MeshFilter> filter;
        float alpha = 1.0f;
        // The mesh's box padded by the clearance and the ball round it, kept while the plank,
        // the box and the clearance stay as they were (planks seldom move), so most frames
        // skip straight to the sight-line test.
        std::uint32_t ballRevision = 0;
        engine::Bounds box{};
        std::uint32_t boxClearance = 0;
        glm::vec3 lo{0.0f}, hi{0.0f};
        glm::vec3 ballCentre{0.0f};
        float ballRadius = -1.0f;
        // A solid plank found well clear of the sight line is left untested until the sight
        // line may have come near it: until travelled_ reaches wakeAt (see LateUpdate).
        bool asleep = false;
        double wakeAt = 0.0;
    };
    // Planks laid one after another under the same parent (a coaster piece lays its planks
    // under itself). While nothing under or above the parent has moved, no mesh box anywhere
    // has changed and every plank of the run sleeps, the whole run is passed over unvisited.
    struct Run {
        engine::Handle<engine::Node> parent;
        std::vector<Watched> planks;
        // What the run's last visit left: whether it may be passed over, until travelled_
        // reaches wakeAt (its planks' earliest), and what must stay as it was meanwhile.
        bool asleep = false;
        double wakeAt = 0.0;
        std::uint64_t placementMark = 0;
        std::uint64_t boxChanges = 0;
        std::uint32_t parentRevision = 0;
        std::uint32_t parentShape = 0;
        std::uint32_t clearance = 0;
    };
    std::vector<Run> runs_;
    // How far the sight line to his middle (either end) and the spread of his sight lines
    // can have moved in all, summed over the frames, and where they stood last.
    double travelled_ = 0.0;
    bool seenSightLine_ = false;
    glm::vec3 lastEye_{0.0f}, lastMiddle_{0.0f};
    float lastSpread_ = 0.0f;
};
