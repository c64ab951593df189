#include "engine/render/ProceduralClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;

float Phase(float time, float period) {
    return period > 0.0f ? time / period : 0.0f;
}

void Apply(const ProceduralClip::Channel& c, Node& n, float t) {
    using Kind = ProceduralClip::Kind;
    switch (c.kind) {
        case Kind::Hold:
            if (c.writes & ProceduralClip::kPosition) n.SetLocalPosition(c.position);
            if (c.writes & ProceduralClip::kRotation) {
                // What SetLocalRotation would store; a node already holding it is left alone,
                // as SetLocalRotation itself would leave it, without normalising again.
                const glm::quat now = n.localRotation();
                if (std::memcmp(&now, &c.stored, sizeof now) != 0) n.SetLocalRotation(c.rotation);
            }
            if (c.writes & ProceduralClip::kScale) n.SetLocalScale(c.scale);
            break;
        case Kind::PulseScale: {
            // With no growth the hump cannot show: 1 + 0 * hump is 1 for any finite hump.
            if (c.amount == 0.0f && std::isfinite(t)) {
                n.SetLocalScale(c.scale);
                break;
            }
            const float f = Phase(t, c.period);
            const float hump = std::sin(3.14159265f * (f - std::floor(f)));
            n.SetLocalScale(c.scale * (1.0f + c.amount * hump));
            break;
        }
        case Kind::Bob: {
            const float lift = 0.5f - 0.5f * std::cos(kTwoPi * Phase(t, c.period));
            n.SetLocalPosition(c.position + glm::vec3(0.0f, c.amount * lift, 0.0f));
            break;
        }
        case Kind::Spin: {
            const float deg = std::fmod(c.amount * t, 360.0f);
            n.SetLocalRotation(c.rotation * glm::angleAxis(glm::radians(deg), c.axis));
            break;
        }
        case Kind::Swing: {
            const float deg = c.amount * std::sin(kTwoPi * (Phase(t, c.period) + c.phase));
            n.SetLocalRotation(c.rotation * glm::angleAxis(glm::radians(deg), c.axis));
            break;
        }
        case Kind::Custom:
            break;
    }
}

std::uint8_t AllWrites(ProceduralClip::Kind kind) {
    using Kind = ProceduralClip::Kind;
    switch (kind) {
        case Kind::Hold:
            return ProceduralClip::kPosition | ProceduralClip::kRotation | ProceduralClip::kScale;
        case Kind::PulseScale:
            return ProceduralClip::kScale;
        case Kind::Bob:
            return ProceduralClip::kPosition;
        case Kind::Spin:
        case Kind::Swing:
            return ProceduralClip::kRotation;
        case Kind::Custom:
            break;
    }
    return 0;
}

}  // namespace

ProceduralClip::ProceduralClip(Channel channel) {
    const std::uint8_t all = AllWrites(channel.kind);
    channel.writes = channel.writes ? static_cast<std::uint8_t>(channel.writes & all) : all;
    if (channel.kind != Kind::Custom) channels_.push_back(std::move(channel));
    Group();
}

ProceduralClip::ProceduralClip(Function function) {
    if (!function) return;
    Channel c;
    c.kind = Kind::Custom;
    c.function = 0;
    channels_.push_back(std::move(c));
    functions_.push_back(std::move(function));
    Group();
}

ProceduralClip ProceduralClip::Combine(std::vector<ProceduralClip> clips) {
    ProceduralClip out;
    out.functionsOfTime_ = std::all_of(clips.begin(), clips.end(), [](const ProceduralClip& c) {
        return c.functions_.empty() || c.functionsOfTime_;
    });
    for (auto& clip : clips) {
        const auto offset = static_cast<std::uint32_t>(out.functions_.size());
        for (auto& c : clip.channels_) {
            if (c.kind == Kind::Custom) c.function += offset;
            out.channels_.push_back(std::move(c));
        }
        for (auto& f : clip.functions_)
            out.functions_.push_back(std::move(f));
    }
    out.DropOverwrittenWrites();
    out.Group();
    return out;
}

void ProceduralClip::DropOverwrittenWrites() {
    // From the last channel back: what the channels after this one set, by path.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> later;
    for (auto it = channels_.rbegin(); it != channels_.rend(); ++it) {
        if (it->kind == Kind::Custom) {
            later.clear();
            continue;
        }
        auto seen = std::find_if(later.begin(), later.end(),
                                 [&](const auto& e) { return e.first == it->path.index(); });
        if (seen == later.end()) {
            later.emplace_back(it->path.index(), it->writes);
        } else {
            const std::uint8_t mine = it->writes;
            it->writes = static_cast<std::uint8_t>(mine & ~seen->second);
            seen->second |= mine;
        }
    }
    std::erase_if(channels_, [](const Channel& c) { return c.kind != Kind::Custom && !c.writes; });
}

void ProceduralClip::Group() {
    // A steady channel may be left out only when its values are provably still on its node:
    // its node's stamp is read after the group's last channel, and nothing between the two
    // touches what it set. A later channel of its group sets only other fields (the writes
    // dropped above); a channel of another group poses another node, since two different
    // paths lead to one node only through a trailing '/' ("Arm/" is "Arm"); a custom channel
    // may set anything.
    skipsSteady_ = true;
    std::vector<std::uint32_t> paths;
    for (Channel& c : channels_) {
        if (c.kind == Kind::Custom) {
            skipsSteady_ = false;
            continue;
        }
        const std::string& text = c.path.text();
        if (!text.empty() && text.back() == '/') skipsSteady_ = false;
        auto it = std::find(paths.begin(), paths.end(), c.path.index());
        c.group = static_cast<std::uint32_t>(it - paths.begin());
        if (it == paths.end()) paths.push_back(c.path.index());
        c.steady = c.kind == Kind::Hold || (c.kind == Kind::PulseScale && c.amount == 0.0f);
    }
    std::vector<bool> ended(paths.size(), false);
    for (auto it = channels_.rbegin(); it != channels_.rend(); ++it) {
        if (it->kind == Kind::Custom) continue;
        it->endsGroup = !ended[it->group];
        ended[it->group] = true;
    }
    groups_ = static_cast<std::uint32_t>(paths.size());
    timeless_ = std::all_of(channels_.begin(), channels_.end(),
                            [](const Channel& c) { return c.kind == Kind::Hold; });
    steady_ =
        skipsSteady_ && !channels_.empty() &&
        std::all_of(channels_.begin(), channels_.end(), [](const Channel& c) { return c.steady; });
}

void ProceduralClip::Remember(Node& root, PoseMemory& memory) const {
    if (memory.clip != this || memory.root != root.id() || memory.targets.size() != groups_) {
        memory.clip = this;
        memory.root = root.id();
        memory.targets.assign(groups_, {});  // no node ever has stamp 0
    }
    // Found again, as FindCached would; a stamp kept for a node no longer found can never
    // match another node's. The nodes are kept as pointers: any node below root that is
    // destroyed, moved away or renamed changes root's subtree revision first, and Pose finds
    // them again when that has changed.
    for (const Channel& c : channels_)
        memory.targets[c.group].node = root.FindCached(c.path);
    memory.rootRevision = root.subtreeRevision();
}

void ProceduralClip::Pose(Node& root, float time, PoseMemory& memory) const {
    if (!skipsSteady_) {
        (*this)(root, time);
        return;
    }
    if (memory.clip != this || memory.root != root.id() ||
        memory.rootRevision != root.subtreeRevision()) [[unlikely]]
        Remember(root, memory);
    // A pulse that does not grow is steady only at a finite time (see Apply).
    const bool finite = std::isfinite(time);
    PoseMemory::Target* targets = memory.targets.data();
    for (const Channel& c : channels_) {
        PoseMemory::Target& target = targets[c.group];
        Node* n = target.node;
        if (!n) continue;
        if (!c.steady || n->placementStamp() != target.stamp || (!finite && c.kind != Kind::Hold))
            Apply(c, *n, time);
        if (c.endsGroup) target.stamp = n->placementStamp();
    }
}

void ProceduralClip::operator()(Node& root, float time) const {
    for (const Channel& c : channels_) {
        if (c.kind == Kind::Custom) {
            functions_[c.function](root, time);
        } else if (Node* n = root.FindCached(c.path)) {
            Apply(c, *n, time);
        }
    }
}

}  // namespace engine
