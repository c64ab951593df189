#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Node.h"
#include "engine/core/NodePath.h"
#include "engine/core/Object.h"

namespace engine {

/// A procedural animation as plain data: channels in order, each posing one node found by a
/// path below the animated node for a time in seconds. A clip can also wrap a function of its
/// own (a custom channel). Clips are built by ProceduralClips and shared by every object made
/// from one template.
class ProceduralClip {
  public:
    using Function = std::function<void(Node& root, float time)>;

    enum class Kind : std::uint8_t { Hold, PulseScale, Bob, Spin, Swing, Custom };
    /// What a channel sets on its node.
    enum Writes : std::uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };

    struct Channel {
        Kind kind = Kind::Hold;
        std::uint8_t writes = 0;  ///< the Writes it still has to make (see Combine)
        NodePath path;
        glm::vec3 position{0.0f};  ///< Hold: the position; Bob: the base position
        glm::vec3 scale{1.0f};     ///< Hold: the scale; PulseScale: the base scale
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< Hold: as given; Spin, Swing: the base
        glm::quat stored{1.0f, 0.0f, 0.0f, 0.0f};    ///< Hold: the rotation normalised
        glm::vec3 axis{0.0f, 1.0f, 0.0f};            ///< Spin, Swing: normalised
        float amount = 0.0f;  ///< PulseScale: growth; Bob: height; Spin: degrees per second;
                              ///< Swing: amplitude in degrees
        float period = 0.0f;
        float phase = 0.0f;          ///< Swing, in turns
        std::uint32_t function = 0;  ///< Custom: index into the clip's functions
        std::uint32_t group = 0;     ///< channels posing the same node share a group
        bool steady = false;         ///< sets the same values at any time
        bool endsGroup = false;      ///< the group's last channel
    };

    /// An empty clip: poses nothing.
    ProceduralClip() = default;
    /// A clip of one channel. A channel that names the writes it makes sets only those (a hold
    /// of the scale alone); one that names none sets all that its kind sets.
    explicit ProceduralClip(Channel channel);
    /// A clip that runs a function of its own.
    template <class F>
    requires(std::invocable<F&, Node&, float> && !std::same_as<std::decay_t<F>, ProceduralClip>)
        ProceduralClip(F function)  // NOLINT(google-explicit-constructor): a lambda is a clip
        : ProceduralClip(Function(std::move(function))) {}
    explicit ProceduralClip(Function function);
    /// A clip that runs a function of its own which poses from its time alone: it looks at
    /// nothing but the nodes below root and sets on them only what the time decides, so the
    /// last call made decides the pose (an animator may then defer it: see
    /// Animator::SetPoseDeferred).
    template <class F>
    requires std::invocable<F&, Node&, float>
    static ProceduralClip OfTime(F function) {
        ProceduralClip clip{Function(std::move(function))};
        clip.functionsOfTime_ = true;
        return clip;
    }

    /// Runs the clips in order on the same time, as one clip. Where a later channel sets what an
    /// earlier one set on the same node, the earlier write is dropped: only the last value could
    /// ever be seen (a custom channel may look at anything, so nothing before it is dropped).
    static ProceduralClip Combine(std::vector<ProceduralClip> clips);

    explicit operator bool() const { return !channels_.empty(); }
    /// Every channel holds a fixed placement: the time given makes no difference.
    bool timeless() const { return timeless_; }
    /// Every channel sets the same values at any finite time (held placements, pulses that do
    /// not grow), and Pose may leave them out: see Unmoved.
    bool steady() const { return steady_; }
    /// The pose depends on the time alone: no function of its own, or only functions made
    /// with OfTime.
    bool posesFromTimeAlone() const { return functions_.empty() || functionsOfTime_; }
    const std::vector<Channel>& channels() const { return channels_; }

    /// Poses the nodes below root for a time in seconds; a missing node is skipped.
    void operator()(Node& root, float time) const;
    /// What Pose keeps between the frames of one animated object.
    struct PoseMemory {
        struct Target {
            Node* node = nullptr;     // found by the group's path, valid while rootRevision is
            std::uint64_t stamp = 0;  // the node's placement stamp when the clip left it
        };
        const ProceduralClip* clip = nullptr;
        ObjectId root;
        std::uint32_t rootRevision = 0;
        std::vector<Target> targets;  // per group
        void Forget() { clip = nullptr; }
    };
    /// The same, for a clip played frame after frame on one object: a steady channel whose
    /// node has not been moved since this clip last posed it is left out, as it would set what
    /// is already there. Forget the memory when the clips it saw may be gone.
    void Pose(Node& root, float time, PoseMemory& memory) const;
    /// For a steady clip that last posed root with this memory: whether every node it poses
    /// is still as it left it, so that posing it again at a finite time would set nothing.
    inline bool Unmoved(const Node& root, const PoseMemory& memory) const;

  private:
    void DropOverwrittenWrites();
    void Group();
    // Makes the memory this clip's, its targets found under root as it now stands.
    void Remember(Node& root, PoseMemory& memory) const;

    std::vector<Channel> channels_;
    std::vector<Function> functions_;
    std::uint32_t groups_ = 0;
    // Whether Pose may leave steady channels out; see Group.
    bool skipsSteady_ = false;
    bool timeless_ = false;
    bool steady_ = false;
    bool functionsOfTime_ = false;  // every function was made with OfTime
};

// Inline: a held animation asks this every frame.
bool ProceduralClip::Unmoved(const Node& root, const PoseMemory& memory) const {
    if (!steady_ || memory.clip != this || memory.root != root.id() ||
        memory.rootRevision != root.subtreeRevision())
        return false;
    for (const PoseMemory::Target& target : memory.targets) {
        if (target.node && target.node->placementStamp() != target.stamp) return false;
    }
    return true;
}

}  // namespace engine
