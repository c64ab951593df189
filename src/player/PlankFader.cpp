#include "player/PlankFader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/FloatBits.h"
#include "engine/render/Camera.h"

namespace {

// Whether the segment a..b passes within the box [lo, hi] (slab test).
bool SegmentHitsBox(glm::vec3 a, glm::vec3 b, glm::vec3 lo, glm::vec3 hi) {
    float enter = 0.0f, leave = 1.0f;
    const glm::vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - a[i]) / d[i], t1 = (hi[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// A sight line, with what every test against it needs worked out once per frame.
struct Segment {
    Segment(glm::vec3 from, glm::vec3 to) : a(from), d(to - from), length2(glm::dot(d, d)) {}
    glm::vec3 a, d;
    float length2;
};

// The squared distance from `centre` to a point of the segment near it (the nearest, but for
// rounding): the segment comes within r of the centre where this is at most r * r.
inline float SquaredDistance(const Segment& s, glm::vec3 centre) {
    const float t =
        s.length2 > 0.0f ? std::clamp(glm::dot(centre - s.a, s.d) / s.length2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 off = s.a + t * s.d - centre;
    return glm::dot(off, off);
}

inline bool SegmentNearPoint(const Segment& s, glm::vec3 centre, float radius) {
    return SquaredDistance(s, centre) <= radius * radius;
}

// Covers, many times over, the rounding in one SquaredDistance of points no further than
// `scale` from the origin: a few float roundings of that size, against 1e-5 of it.
inline double RoundingRoom(double scale) {
    return 1e-5 * (scale + 1.0);
}

// A ball in world space round everything `toWorld` makes of the box [lo, hi]: the box's
// half-diagonal stretched by the matrix's Frobenius norm, which bounds any stretch it makes.
// Widened well past any rounding, so a sight line that misses it certainly misses the box.
void BallRoundBox(const glm::mat4& toWorld, glm::vec3 lo, glm::vec3 hi, glm::vec3& centre,
                  float& radius) {
    centre = glm::vec3(toWorld * glm::vec4((lo + hi) * 0.5f, 1.0f));
    float norm2 = 0.0f;
    for (int c = 0; c < 3; ++c)
        norm2 += glm::dot(glm::vec3(toWorld[c]), glm::vec3(toWorld[c]));
    radius = std::sqrt(norm2) * glm::length((hi - lo) * 0.5f) * 1.01f + 0.01f;
}

// Whether the mesh node still hangs right under the plank: then the plank is alive, as a
// node's parent outlives it, and most frames are spared the plank's own lookup.
inline bool HangsUnder(const engine::Node* meshNode, const engine::Handle<engine::Node>& plank) {
    const engine::Node* parent = meshNode ? meshNode->parent() : nullptr;
    return parent && parent->id() == plank.id();
}

// Bit-for-bit equality of two boxes.
bool SameBits(const engine::Bounds& a, const engine::Bounds& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void PlankFader::Track(engine::Node* plank) {
    engine::Node* mesh = plank ? plank->child(0) : nullptr;
    auto* renderer = mesh ? mesh->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) return;
    engine::Node* parent = plank->parent();
    if (runs_.empty() || runs_.back().parent.id() != (parent ? parent->id() : engine::ObjectId{}))
        runs_.push_back(Run{.parent = parent, .planks = {}});
    // A new plank is looked at on the next frame, with the rest of its run.
    Run& run = runs_.back();
    run.asleep = false;
    run.planks.push_back({plank, renderer, mesh->GetComponent<engine::MeshFilter>()});
}

int PlankFader::trackedPlanks() const {
    int alive = 0;
    for (const Run& run : runs_)
        alive += static_cast<int>(std::count_if(run.planks.begin(), run.planks.end(),
                                                [](const Watched& w) { return bool(w.plank); }));
    return alive;
}

void PlankFader::LateUpdate() {
    if (runs_.empty()) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        for (Run& run : runs_)
            std::erase_if(run.planks, [](const Watched& w) { return !w.plank; });
        std::erase_if(runs_, [](const Run& run) { return run.planks.empty(); });
        return;
    }
    const glm::vec3 eye = camera->node()->position();
    // His feet and his head: in the way of either is in the way.
    const glm::vec3 at = node()->position(), up = node()->up();
    const glm::vec3 feet = at + up * 0.15f;
    const glm::vec3 head = at + up * 0.85f;
    const float step = fadeSeconds > 0.0f ? engine::Time::deltaTime() / fadeSeconds : 1.0f;
    // Both sight lines start at the eye and end within half their ends' spread of the line to
    // his middle, so a ball that far clear of that one line is clear of both (with room over
    // for rounding): most planks are settled by one distance instead of two.
    const glm::vec3 middle = (feet + head) * 0.5f;
    const float spread = glm::length(head - feet) * 0.5f + 0.05f;
    const Segment toMiddle(eye, middle), toFeet(eye, feet), toHead(eye, head);
    const std::uint32_t clearanceBits = engine::math::FloatBits(clearance);

    // A plank may sleep, and be left untested, while it cannot be in the way: solid, and with
    // the sight line to his middle provably clear of its ball by more than the spread.
    //  - The distance from a point to a segment shrinks at most by the larger move of the
    //    segment's ends, and the room the test allows (ball radius + spread) grows by the
    //    spread's change: travelled_ sums both, exactly enough in double.
    //  - The test in floats is off from the true distance by rounding only, which
    //    RoundingRoom covers, once for the frame the plank fell asleep and once for now.
    //  - A plank whose ball is worked out again (it moved, its box or the clearance changed)
    //    wakes; so does every plank on a frame whose fade would dim even a clear plank.
    // A sleeping plank therefore gets exactly what the full test would have given it: no change.
    if (seenSightLine_) {
        const double moved = std::max(glm::distance(glm::dvec3(eye), glm::dvec3(lastEye_)),
                                      glm::distance(glm::dvec3(middle), glm::dvec3(lastMiddle_)));
        travelled_ += moved + std::abs(static_cast<double>(spread) - lastSpread_);
    }
    seenSightLine_ = true;
    lastEye_ = eye;
    lastMiddle_ = middle;
    lastSpread_ = spread;
    // Alpha 1 stays 1 for a plank clear of the way unless the step fades it (see below).
    const bool solidStaysSolid = !(step * (1.0f - fadedAlpha) < 0.0f);
    const double sightScale = static_cast<double>(glm::length(eye)) +
                              static_cast<double>(glm::length(toMiddle.d)) + spread;
    // A frame whose fade would dim even a clear plank wakes them all: no sleep lasts past it.
    const double now = solidStaysSolid ? travelled_ + RoundingRoom(sightScale)
                                       : std::numeric_limits<double>::infinity();

    // A run may be passed over, each of its planks left as the test above would leave it,
    // while every one sleeps with its wake still ahead and nothing its ball comes from has
    // changed since the run's last visit: the parent's world matrix (all above it), anything
    // below it moved, added, taken away or renamed (each plank's placement, its mesh node
    // and whether the plank still hangs there), no mesh box or filter's mesh anywhere, and
    // the clearance. Its planks then all pass the checks below, so skipping them changes
    // nothing. Nothing below moves a node, so a mark taken in the loop covers this visit.
    // Only a run that sleeps needs one, and a mark makes the next change under each node
    // tell its ancestors again, so it is taken only then, once a frame.
    std::uint64_t mark = 0;
    bool marked = false;
    const std::uint64_t boxChanges = engine::Mesh::boxChanges();
    for (Run& run : runs_) {
        engine::Node* parent = run.parent.get();
        if (run.asleep && now < run.wakeAt && run.boxChanges == boxChanges &&
            run.clearance == clearanceBits && parent &&
            parent->subtreePlacementStamp() <= run.placementMark &&
            parent->subtreeRevision() == run.parentShape &&
            parent->worldMatrixRevision() == run.parentRevision)
            continue;
        bool allAsleep = parent != nullptr;
        double runWakeAt = std::numeric_limits<double>::infinity();
        std::vector<Watched>& planks = run.planks;
        // Planks gone with their level are dropped on the way, the rest kept in order.
        // Nothing below adds or drops a plank, so the list stays where it is while it is walked.
        Watched* kept = planks.data();
        for (Watched *it = planks.data(), *end = it + planks.size(); it != end; ++it) {
            engine::MeshFilter* filter = it->filter.get();
            const engine::Node* meshNode = filter ? filter->node() : nullptr;
            const bool hangs = HangsUnder(meshNode, it->plank);
            if (!hangs && !it->plank) continue;
            if (kept != it) *kept = *it;
            Watched& w = *kept++;
            const engine::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
            // Without a mesh a plank does nothing until a filter takes one, which wakes its run.
            if (!mesh) continue;
            // Whether the plank's placement comes only through its run's parent, so that its
            // sleep may count as the run's.
            const bool inRun = hangs && meshNode->parent()->parent() == parent;
            const auto sleepsOn = [&](const Watched& sleeper) {
                if (!inRun) allAsleep = false;
                runWakeAt = std::min(runWakeAt, sleeper.wakeAt);
            };
            const engine::Bounds& box = mesh->bounds();
            // Most planks are nowhere near the sight line; only those that may be are tested
            // exactly, in the mesh's own space. The padded box and the ball round it are worked
            // out again only when the plank, its mesh's box or the clearance changed.
            const std::uint32_t revision = meshNode->worldMatrixRevision();
            const bool ballHolds = revision == w.ballRevision && SameBits(box, w.box) &&
                                   clearanceBits == w.boxClearance;
            // A sleeping plank has its ball (it fell asleep after testing against it).
            if (w.asleep && ballHolds && now < w.wakeAt) {
                sleepsOn(w);
                continue;
            }
            bool inTheWay = false;
            if (!ballHolds || w.ballRadius < 0.0f) [[unlikely]] {
                w.lo = box.min() - glm::vec3(clearance);
                w.hi = box.max() + glm::vec3(clearance);
                BallRoundBox(meshNode->localToWorld(), w.lo, w.hi, w.ballCentre, w.ballRadius);
                w.ballRevision = revision;
                w.box = box;
                w.boxClearance = clearanceBits;
            }
            w.asleep = false;
            const float reach = w.ballRadius + spread;
            const float clear2 = SquaredDistance(toMiddle, w.ballCentre);
            if (!(clear2 <= reach * reach)) {
                // Clear of both sight lines; a solid plank sleeps until the margin may be used up.
                if (w.alpha == 1.0f && solidStaysSolid) {
                    const double margin = std::sqrt(static_cast<double>(clear2)) - reach;
                    const double plankScale =
                        static_cast<double>(glm::length(w.ballCentre)) + w.ballRadius;
                    w.asleep = true;
                    w.wakeAt = travelled_ + margin - RoundingRoom(sightScale + plankScale) -
                               RoundingRoom(plankScale);
                    sleepsOn(w);
                    continue;
                }
            } else if (SegmentNearPoint(toFeet, w.ballCentre, w.ballRadius) ||
                       SegmentNearPoint(toHead, w.ballCentre, w.ballRadius)) {
                const glm::mat4 toLocal = meshNode->worldToLocal();
                const glm::vec3 e(toLocal * glm::vec4(eye, 1.0f));
                inTheWay =
                    SegmentHitsBox(e, glm::vec3(toLocal * glm::vec4(feet, 1.0f)), w.lo, w.hi) ||
                    SegmentHitsBox(e, glm::vec3(toLocal * glm::vec4(head, 1.0f)), w.lo, w.hi);
            }
            allAsleep = false;
            const float goal = inTheWay ? fadedAlpha : 1.0f;
            const float alpha = goal < w.alpha
                                    ? std::max(goal, w.alpha - step * (1.0f - fadedAlpha))
                                    : std::min(goal, w.alpha + step * (1.0f - fadedAlpha));
            if (alpha == w.alpha) continue;
            // A plank whose renderer is gone keeps its alpha, as it has nothing to show it on.
            engine::MeshRenderer* renderer = w.renderer.get();
            if (!renderer) continue;
            w.alpha = alpha;
            engine::Material& m = renderer->material();
            glm::vec4 tint = m.GetColor("_BaseColor", glm::vec4(1.0f));
            tint.w = alpha;
            m.SetColor("_BaseColor", tint);
            m.SetBlend(alpha < 1.0f ? engine::BlendMode::Alpha : engine::BlendMode::Opaque);
        }
        planks.resize(static_cast<std::size_t>(kept - planks.data()));
        run.asleep = allAsleep;
        run.wakeAt = runWakeAt;
        if (allAsleep && !marked) {
            mark = scene()->MarkPlacements();
            marked = true;
        }
        run.placementMark = mark;
        run.boxChanges = boxChanges;
        run.clearance = clearanceBits;
        if (parent) {
            run.parentShape = parent->subtreeRevision();
            run.parentRevision = parent->worldMatrixRevision();
        }
    }
    std::erase_if(runs_, [](const Run& run) { return run.planks.empty(); });
}
