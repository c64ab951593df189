/*
 * Turns a mesh's separate attribute arrays and sub-mesh triangle lists into one interleaved vertex
 * buffer and one index buffer, and keeps the result per mesh address. Get decides whether an entry
 * is current, through a weak owner and a version number, and calls Upload when it is not. Upload
 * classifies each sub-mesh by how simply it can be lit, moves box-facing triangles to the end of
 * its range, and may append a second index list with shared corners for flat shading. Draw code
 * relies on that order: it drops hidden facings as a tail of the range. The calls that touch
 * buffers need the GL context current, the destructor's included.
 */
#include "engine/backend/gl/GlMeshCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/FrameTimings.h"

namespace engine::gl {

namespace {

struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
// 12 + 12 + 8 + 4 bytes with no padding: the whole vector is handed to GL as raw bytes, with this
// size as the stride.
static_assert(sizeof(Vertex) == 36);

std::uint8_t Unorm(float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// Normals closer than this light a triangle the same to well under a step of 8-bit colour.
constexpr float kSameNormal = 1e-4f;

bool SameNormal(const Vertex& a, const Vertex& b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a.normal[k] - b.normal[k]) > kSameNormal) return false;
    return true;
}

bool SameSurface(const Vertex& a, const Vertex& b) {
    // A bitwise comparison errs on the careful side: 0.0 and -0.0 count as different, which costs
    // a faster shading class but does not change the picture.
    return std::memcmp(a.uv, b.uv, sizeof a.uv) == 0 &&
           std::memcmp(a.color, b.color, sizeof a.color) == 0;
}

// Low-poly models are mostly faceted: their triangles can skip the per-pixel lighting.
GlMesh::Shading Classify(const std::vector<Vertex>& verts, const std::vector<std::uint32_t>& tris) {
    bool perFace = true;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        // Checked before the vertices are read. A bad index falls back to the class that assumes
        // nothing about the triangles.
        if (tris[t] >= verts.size() || tris[t + 1] >= verts.size() || tris[t + 2] >= verts.size())
            return GlMesh::Shading::PerPixel;
        const Vertex& a = verts[tris[t]];
        const Vertex& b = verts[tris[t + 1]];
        const Vertex& c = verts[tris[t + 2]];
        if (!SameNormal(a, b) || !SameNormal(a, c)) return GlMesh::Shading::PerPixel;
        // A difference in colour or uv only rules out PerFace, so the loop goes on: a later
        // triangle with uneven normals can still force PerPixel.
        perFace = perFace && SameSurface(a, b) && SameSurface(a, c);
    }
    return perFace ? GlMesh::Shading::PerFace : GlMesh::Shading::PerVertex;
}

// The 26 directions of a bevelled box, ordered so that those a camera looking forward (+z) and
// down turns its back on come last: a draw can then leave them out as one tail of its range.
const std::array<glm::vec3, 26>& BoxDirections() {
    static const std::array<glm::vec3, 26> dirs = [] {
        std::array<glm::vec3, 26> d{};
        std::size_t n = 0;
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z)
                    if (x || y || z) d[n++] = glm::normalize(glm::vec3(x, y, z));
        // Sorting by the dot product with this direction puts (0, 1, -1), which faces such a
        // camera, first at -1 and (0, -1, 1) last at 1. The stable sort keeps ties in the order
        // they were generated.
        const glm::vec3 away = glm::normalize(glm::vec3(0.0f, -1.0f, 1.0f));
        std::stable_sort(d.begin(), d.end(), [&](glm::vec3 a, glm::vec3 b) {
            return glm::dot(a, away) < glm::dot(b, away);
        });
        return d;
    }();
    return dirs;
}

// The box direction a flat triangle faces, or -1. Its vertex normals must agree with its
// winding, so that leaving it out where it faces away is what culling would have done.
int BoxDirection(const Vertex& a, const Vertex& b, const Vertex& c) {
    if (!SameNormal(a, b) || !SameNormal(a, c)) return -1;
    const glm::vec3 pa(a.position[0], a.position[1], a.position[2]);
    const glm::vec3 pb(b.position[0], b.position[1], b.position[2]);
    const glm::vec3 pc(c.position[0], c.position[1], c.position[2]);
    // The cross product's length is twice the triangle's area, which is enough here: it is only
    // tested against zero and used to scale the vector to unit length.
    const glm::vec3 winding = glm::cross(pb - pa, pc - pa);
    const float area = glm::length(winding);
    const glm::vec3 n(a.normal[0], a.normal[1], a.normal[2]);
    // Written as a negation so that a NaN area is turned away along with a degenerate triangle,
    // before the division below.
    if (!(area > 0.0f) || std::abs(glm::length(n) - 1.0f) > 1e-3f) return -1;
    if (glm::dot(winding / area, n) < 0.999f) return -1;
    const auto& dirs = BoxDirections();
    // The directions lie tens of degrees apart, so at most one can be within this tolerance.
    for (std::size_t k = 0; k < dirs.size(); ++k)
        if (glm::length(n - dirs[k]) < 1e-3f) return static_cast<int>(k);
    return -1;
}

// A corner's position and uv, bit for bit.
struct CornerKey {
    std::array<std::uint32_t, 5> bits;
    bool operator==(const CornerKey&) const = default;
};

struct CornerKeyHash {
    std::size_t operator()(const CornerKey& k) const {
        std::size_t h = 0;
        // Xor, then multiply, word by word, so the same words in another order hash differently.
        for (std::uint32_t b : k.bits)
            h = (h ^ b) * 0x100000001b3ull;
        return h;
    }
};

}  // namespace

// Two passes over one map from corner to vertex: the first enters the last corners, which must
// stay, and the second points the other corners at them. With triangles 0 1 2 and 3 4 5, where 3
// lies on 2 and 4 on 1, the result is 0 1 2 and 2 1 5.
std::vector<std::uint32_t> WeldFlatCorners(const std::vector<glm::vec3>& positions,
                                           const std::vector<glm::vec2>& uvs,
                                           const std::uint32_t* tris, std::size_t count) {
    std::vector<std::uint32_t> welded(tris, tris + count);
    const std::size_t whole = count - count % 3;
    // The key reads positions by index, so one index past the end returns the list unchanged.
    for (std::size_t i = 0; i < count; ++i)
        if (tris[i] >= positions.size()) return welded;
    auto key = [&](std::uint32_t v) {
        CornerKey k{};
        // A missing uv counts as zero, just as Upload writes it, so the keys match what the vertex
        // buffer holds.
        const glm::vec2 uv = v < uvs.size() ? uvs[v] : glm::vec2(0.0f);
        std::memcpy(k.bits.data(), &positions[v], sizeof(glm::vec3));
        std::memcpy(k.bits.data() + 3, &uv, sizeof(glm::vec2));
        return k;
    };
    // Last corners first: a vertex that some triangle needs for its colour anyway is the best
    // one for the others to share.
    std::unordered_map<CornerKey, std::uint32_t, CornerKeyHash> shared;
    shared.reserve(whole / 3);
    for (std::size_t t = 0; t < whole; t += 3)
        shared.try_emplace(key(tris[t + 2]), tris[t + 2]);
    // try_emplace returns the entry already there, or enters this vertex as the one that later
    // corners will share.
    for (std::size_t t = 0; t < whole; t += 3)
        for (std::size_t c = 0; c < 2; ++c)
            welded[t + c] = shared.try_emplace(key(tris[t + c]), tris[t + c]).first->second;
    return welded;
}

GlMeshCache::~GlMeshCache() {
    Release();
}

void GlMeshCache::Free(GlMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    if (g.instances) glDeleteBuffers(1, &g.instances);
    // Zeroed names make a second Free harmless and tell Upload to create new objects. The instance
    // bookkeeping goes with them, since a new vertex array has no instance pointers and a new
    // buffer holds nothing.
    g.vao = g.vbo = g.ibo = g.instances = 0;
    g.instancesPointed = false;
    g.instancesHeld.clear();
}

void GlMeshCache::Release() {
    for (auto& [key, g] : entries_)
        Free(g);
    entries_.clear();
}

void GlMeshCache::Upload(GlMesh& g, const Mesh& mesh) {
    FrameTimingScope timing("mesh upload");
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    // Missing or short attribute arrays read as defaults rather than past their end.
    std::vector<Vertex> verts(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        Vertex& v = verts[i];
        std::memcpy(v.position, &pos[i], sizeof v.position);
        const glm::vec3 n = i < nrm.size() ? nrm[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        std::memcpy(v.normal, &n, sizeof v.normal);
        const glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.0f);
        std::memcpy(v.uv, &t, sizeof v.uv);
        const glm::vec4 c = i < col.size() ? col[i] : glm::vec4(1.0f);
        v.color[0] = Unorm(c.x);
        v.color[1] = Unorm(c.y);
        v.color[2] = Unorm(c.z);
        v.color[3] = Unorm(c.w);
    }
    std::vector<std::uint32_t> indices;
    g.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        GlMesh::Range range{static_cast<std::uint32_t>(indices.size()),
                            static_cast<std::uint32_t>(tris.size()),
                            Classify(verts, tris),
                            {}};
        // Everything else first, in its own order; then the box-facing groups.
        std::array<std::vector<std::uint32_t>, 26> groups;
        const std::size_t whole = tris.size() - tris.size() % 3;
        bool inRange = true;
        // BoxDirection looks vertices up by index, so a single bad index turns grouping off for
        // the whole sub-mesh.
        for (std::uint32_t i : tris)
            inRange = inRange && i < verts.size();
        for (std::size_t t = 0; t < whole; t += 3) {
            const int k =
                inRange ? BoxDirection(verts[tris[t]], verts[tris[t + 1]], verts[tris[t + 2]]) : -1;
            auto& to = k < 0 ? indices : groups[static_cast<std::size_t>(k)];
            to.insert(to.end(), tris.begin() + static_cast<std::ptrdiff_t>(t),
                      tris.begin() + static_cast<std::ptrdiff_t>(t + 3));
        }
        indices.insert(indices.end(), tris.begin() + static_cast<std::ptrdiff_t>(whole),
                       tris.end());
        // Groups are written in BoxDirections order, so the facings that a forward and downward
        // camera sees from behind end the range. Each count tells the draw how many indices it can
        // cut off.
        for (std::size_t k = 0; k < groups.size(); ++k) {
            if (groups[k].empty()) continue;
            range.facings.push_back(GlMesh::Range::Facing{
                BoxDirections()[k], static_cast<std::uint32_t>(groups[k].size())});
            indices.insert(indices.end(), groups[k].begin(), groups[k].end());
        }
        g.subMeshes.push_back(std::move(range));
    }
    // The per-face program's copies of the faceted ranges, after all the others.
    for (GlMesh::Range& range : g.subMeshes) {
        range.flatFirst = range.first;
        if (range.shading != GlMesh::Shading::PerFace || range.count == 0) continue;
        std::vector<std::uint32_t> welded =
            WeldFlatCorners(pos, uv, indices.data() + range.first, range.count);
        // Nothing was shared, so flatFirst stays at first and the buffer does not grow.
        if (std::equal(welded.begin(), welded.end(), indices.begin() + range.first)) continue;
        // Sub-meshes of 30 and 12 indices start at 0 and 30; if both are faceted and have corners
        // to share, their copies start at 42 and 72.
        range.flatFirst = static_cast<std::uint32_t>(indices.size());
        indices.insert(indices.end(), welded.begin(), welded.end());
    }

    // Objects are created only when absent. A re-upload keeps the vertex array and the instance
    // buffer, so the instance attributes already pointed there still hold.
    if (!g.vao) glGenVertexArrays(1, &g.vao);
    if (!g.vbo) glGenBuffers(1, &g.vbo);
    if (!g.ibo) glGenBuffers(1, &g.ibo);
    if (!g.instances) glGenBuffers(1, &g.instances);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)),
                 verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE makes the shader read the bytes 0..255 as 0..1, undoing Unorm.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    // The vertex array records this binding, so it has to be made while the array is bound, and
    // the array is unbound before anything else can change it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.version = mesh.version();
}

const GlMesh* GlMeshCache::Get(const MeshRef& mesh) {
    if (!mesh || mesh->vertices().empty() || mesh->subMeshCount() == 0) return nullptr;
    GlMesh& g = entries_[mesh.get()];
    // A new entry has an empty owner, whose lock gives null, so first use takes this branch too.
    // References into an unordered_map survive later insertions, so the returned pointer lasts
    // until Collect or Release drops the entry.
    if (g.owner.lock() != mesh) {
        // Same address, new mesh: the old buffers belong to a mesh that is gone.
        Free(g);
        g = GlMesh{};
        g.owner = mesh;
        Upload(g, *mesh);
    } else if (g.version != mesh->version()) {
        Upload(g, *mesh);
    }
    return &g;
}

void GlMeshCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The weak owner lets meshes die while cached. GlMesh has no destructor to delete its GL
        // objects, so Free must come before the erase.
        if (it->second.owner.expired()) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
