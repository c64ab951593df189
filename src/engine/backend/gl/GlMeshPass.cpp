#include "engine/backend/gl/GlMeshPass.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlShaders.h"
#include "engine/core/FrameTimings.h"
#include "engine/core/Scene.h"
#include "engine/render/ComponentRegistry.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine::gl {

namespace {

// The directions of the view's four corner rays, from the eye (or, for an orthographic view,
// along the parallel rays).
std::array<glm::vec3, 4> CornerRays(const glm::mat4& viewProjection) {
    const glm::mat4 inv = glm::inverse(viewProjection);
    std::array<glm::vec3, 4> rays{};
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 1.0f : -1.0f;
        const float y = (i & 2) ? 1.0f : -1.0f;
        const glm::vec4 nearPoint = inv * glm::vec4(x, y, -1.0f, 1.0f);
        const glm::vec4 farPoint = inv * glm::vec4(x, y, 1.0f, 1.0f);
        rays[static_cast<std::size_t>(i)] =
            glm::vec3(farPoint) / farPoint.w - glm::vec3(nearPoint) / nearPoint.w;
    }
    return rays;
}

// Every point the view shows lies along a blend of its corner rays, so a face whose normal
// makes an acute angle with all four shows its back wherever it is: culling would drop it.
bool FacesAwayFromView(glm::vec3 normal, const std::array<glm::vec3, 4>& rays) {
    const float length = glm::length(normal);
    for (const glm::vec3& r : rays)
        if (!(glm::dot(normal, r) > 1e-3f * length * glm::length(r))) return false;
    return true;
}

}  // namespace

std::uint32_t GlMeshPass::UnseenTail(const GlMesh::Range& range, const Instance* instances,
                                     std::size_t count, const std::array<glm::vec3, 4>& rays) {
    // A mirroring transform turns the winding over, and with it what culling drops.
    for (std::size_t k = 0; k < count; ++k)
        if (glm::determinant(glm::mat3(glm::make_mat4(instances[k].model))) <= 0.0f) return 0;
    std::uint32_t tail = 0;
    for (auto f = range.facings.rbegin(); f != range.facings.rend(); ++f) {
        for (std::size_t k = 0; k < count; ++k)
            if (!FacesAwayFromView(glm::make_mat3(instances[k].normal) * f->normal, rays))
                return tail;
        tail += f->count;
    }
    return tail;
}

namespace {

constexpr GLuint kFirstInstanceAttribute = 4;
constexpr std::size_t kSurfaceCacheLimit = 16384;

}  // namespace

bool GlMeshPass::ToonProgram::Build(const char* name, const char* vertex, const char* fragment) {
    if (!program.Build(name, vertex, fragment)) return false;
    uViewProj = program.Uniform("uViewProj");
    uToLight = program.Uniform("uToLight");
    uLightColor = program.Uniform("uLightColor");
    uAmbientSky = program.Uniform("uAmbientSky");
    uAmbientGround = program.Uniform("uAmbientGround");
    uBaseMap = program.Uniform("uBaseMap");
    return true;
}

void GlMeshPass::ToonProgram::SetFrame(const GlView& view, const GlLighting& light) const {
    program.Use();
    glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(uToLight, 1, glm::value_ptr(light.toLight));
    glUniform3fv(uLightColor, 1, glm::value_ptr(light.color));
    glUniform3fv(uAmbientSky, 1, glm::value_ptr(light.ambientSky));
    glUniform3fv(uAmbientGround, 1, glm::value_ptr(light.ambientGround));
    glUniform1i(uBaseMap, 0);
}

bool GlMeshPass::Init() {
    using Shading = GlMesh::Shading;
    auto build = [&](Shading shading, const char* name, const char* head, const char* fragment) {
        const std::string vertex = std::string(head) + shaders::kToonVertexBody;
        for (int pass = 0; pass < 2; ++pass) {
            const std::string pixel =
                std::string(pass ? shaders::kToonFragmentBlended : shaders::kToonFragmentOpaque) +
                fragment;
            const std::string label = std::string(name) + (pass ? " blended" : "");
            if (!programs_[3 * pass + static_cast<int>(shading)].Build(
                    label.c_str(), vertex.c_str(), pixel.c_str()))
                return false;
        }
        return true;
    };
    const bool ok =
        build(Shading::PerPixel, "toon", shaders::kToonPerPixel, shaders::kToonFragment) &&
        build(Shading::PerVertex, "toon per vertex", shaders::kToonPerVertex,
              shaders::kToonFragmentPerVertex) &&
        build(Shading::PerFace, "toon per face", shaders::kToonPerFace,
              shaders::kToonFragmentPerFace);
    return ok;
}

void GlMeshPass::Release() {
    for (ToonProgram& p : programs_)
        p.program.Release();
    items_.clear();
    surfaces_.clear();
    ForgetWarmStates();
}

void GlMeshPass::ForgetWarmStates() {
    warmed_.clear();
    warmedAtCount_ = SIZE_MAX;
}

void GlMeshPass::Gather(const Scene& scene, GlMeshCache& meshes) {
    items_.clear();
    drawCalls_ = 0;
    perPixelDrawCalls_ = 0;
    // Dead materials leave entries behind; dropping all now and then is cheaper than tracking.
    if (surfaces_.size() > kSurfaceCacheLimit) surfaces_.clear();
    for (const MeshRenderer* r : ComponentRegistry<MeshRenderer>::all()) {
        const Node* n = r->node();
        if (!n || n->scene() != &scene || !r->isActiveAndEnabled()) continue;
        if (r->sharedMaterials().empty()) continue;
        const auto* filter = n->GetComponent<MeshFilter>();
        if (!filter) continue;
        const GlMesh* mesh = meshes.Get(filter->sharedMesh());
        if (!mesh) continue;
        Item item;
        item.mesh = mesh;
        item.source = filter->sharedMesh().get();
        item.renderer = r;
        item.model = n->localToWorld();
        item.normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
        item.world = filter->sharedMesh()->bounds().Transformed(item.model);
        item.layer = n->layer();
        items_.push_back(item);
    }
}

const GlMeshPass::Surface& GlMeshPass::Decode(const Material& m) {
    Surface& s = surfaces_[&m];
    if (s.version == m.version()) return s;
    s.version = m.version();
    s.mapRef = m.GetTexture("_BaseMap");
    s.map = s.mapRef.get();
    s.baseColor = m.GetColor("_BaseColor", glm::vec4(1.0f));
    // "_uvColorOffset", where a material has one, takes the place of "_uvOffset".
    const float uOffset = m.HasProperty("_uvColorOffset") ? m.GetVector("_uvColorOffset").x
                                                          : m.GetVector("_uvOffset").x;
    s.surface = glm::vec4(uOffset, m.GetFloat("_TexAtten", 1.0f), m.GetFloat("_RampOffset", 0.0f),
                          m.GetFloat("_RampSmoothness", 0.05f));
    s.blend = m.blend();
    s.doubleSided = m.doubleSided();
    s.flags = glm::vec4(s.map ? 1.0f : 0.0f, m.shader() == "Unlit" ? 1.0f : 0.0f,
                        s.blend != BlendMode::Opaque ? 1.0f : 0.0f, 0.0f);
    return s;
}

// The box's picture lies within the rectangle round its corners' pictures, as long as every
// corner is in front of the eye. The margin covers the rasteriser's rounding and the
// filtering of a scaled picture onto the window.
bool GlMeshPass::UnderOverlay(const GlView& view, const Bounds& world) const {
    if (cover_.empty()) return false;
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(-std::numeric_limits<float>::max());
    const glm::vec2 origin(view.viewport.x, view.viewport.y);
    const glm::vec2 size(view.viewport.z, view.viewport.w);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                             (i & 4) ? 1.0f : -1.0f);
        const glm::vec4 clip =
            view.viewProjection * glm::vec4(world.center + world.extents * sign, 1.0f);
        if (!(clip.w > 1e-4f)) return false;
        const glm::vec2 pixel = origin + (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
        lo = glm::min(lo, pixel);
        hi = glm::max(hi, pixel);
    }
    constexpr float kMargin = 2.0f;
    return cover_.Covers(lo - kMargin, hi + kMargin);
}

void GlMeshPass::Collect(const GlView& view, bool blended, const Item* leftOut) {
    entries_.clear();
    instances_.clear();
    for (const Item& item : items_) {
        if (&item == leftOut || !view.DrawsLayer(item.layer) || !view.Sees(item.world)) continue;
        if (UnderOverlay(view, item.world)) continue;
        const auto& mats = item.renderer->sharedMaterials();
        const int subs = std::min<int>(static_cast<int>(item.mesh->subMeshes.size()),
                                       static_cast<int>(mats.size()));
        for (int s = 0; s < subs; ++s) {
            const Material* m = mats[static_cast<std::size_t>(s)].get();
            if (!m || item.mesh->subMeshes[static_cast<std::size_t>(s)].count == 0) continue;
            const Surface& surf = Decode(*m);
            if ((surf.blend != BlendMode::Opaque) != blended) continue;
            Instance inst;
            std::memcpy(inst.model, glm::value_ptr(item.model), sizeof inst.model);
            std::memcpy(inst.normal, glm::value_ptr(item.normal), sizeof inst.normal);
            std::memcpy(inst.baseColor, glm::value_ptr(surf.baseColor), sizeof inst.baseColor);
            std::memcpy(inst.surface, glm::value_ptr(surf.surface), sizeof inst.surface);
            std::memcpy(inst.flags, glm::value_ptr(surf.flags), sizeof inst.flags);
            const float depth = glm::dot(item.world.center - view.position, view.forward);
            entries_.push_back(
                Entry{item.mesh, &surf, s, static_cast<std::uint32_t>(instances_.size()), depth});
            instances_.push_back(inst);
        }
    }
    auto state = [](const Entry& e) {
        return std::make_tuple(e.surface->map, e.surface->doubleSided, e.surface->blend, e.mesh,
                               e.subMesh);
    };
    if (blended) {
        // Far to near, so nearer glass and glows cover farther ones.
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
        return;
    }
    // Opaque: one run per state, each run near to far, and runs ordered by their nearest
    // member, so that the depth test rejects hidden pixels before they are shaded (a software
    // rasteriser spends most of a frame shading).
    std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
        const auto sa = state(a), sb = state(b);
        return sa != sb ? sa < sb : a.depth < b.depth;
    });
    runs_.clear();
    for (std::size_t i = 0; i < entries_.size();) {
        std::size_t j = i + 1;
        while (j < entries_.size() && state(entries_[j]) == state(entries_[i]))
            ++j;
        runs_.push_back(Run{i, j, entries_[i].depth});
        i = j;
    }
    std::stable_sort(runs_.begin(), runs_.end(),
                     [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
    sorted_.clear();
    for (const Run& r : runs_)
        sorted_.insert(sorted_.end(), entries_.begin() + static_cast<std::ptrdiff_t>(r.begin),
                       entries_.begin() + static_cast<std::ptrdiff_t>(r.end));
    entries_.swap(sorted_);
}

const GlMeshPass::ToonProgram& GlMeshPass::ProgramFor(const Entry& e, bool blended) const {
    const auto& range = e.mesh->subMeshes[static_cast<std::size_t>(e.subMesh)];
    const GlMesh::Shading shading =
        e.surface->doubleSided ? GlMesh::Shading::PerPixel : range.shading;
    return programs_[(blended ? 3 : 0) + static_cast<int>(shading)];
}

void GlMeshPass::BindInstances(const GlMesh& mesh, const Instance* data, std::size_t count) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    if (!mesh.instancesPointed) {
        auto attrib = [](GLuint loc, GLint size, std::size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(offset));
            glVertexAttribDivisor(loc, 1);
        };
        for (GLuint c = 0; c < 4; ++c)
            attrib(kFirstInstanceAttribute + c, 4, offsetof(Instance, model) + c * 16);
        for (GLuint c = 0; c < 3; ++c)
            attrib(kFirstInstanceAttribute + 4 + c, 3, offsetof(Instance, normal) + c * 12);
        attrib(kFirstInstanceAttribute + 7, 4, offsetof(Instance, baseColor));
        attrib(kFirstInstanceAttribute + 8, 4, offsetof(Instance, surface));
        attrib(kFirstInstanceAttribute + 9, 4, offsetof(Instance, flags));
        mesh.instancesPointed = true;
    }
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    const std::size_t size = count * sizeof(Instance);
    if (mesh.instancesHeld.size() == size &&
        std::equal(bytes, bytes + size, mesh.instancesHeld.begin()))
        return;
    mesh.instancesHeld.assign(bytes, bytes + size);
    // Fresh storage each time (orphaning), so a mesh drawn again this frame need not wait for
    // its earlier draws to finish reading the old instances.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), data);
}

void GlMeshPass::Submit(const GlView& view, const GlLighting& light, GlTextureCache& textures,
                        bool blended) {
    if (entries_.empty()) return;
    for (const ToonProgram& p : programs_)
        if (!p.program.valid()) return;
    // Instances in draw order, so each batch is one contiguous run.
    std::vector<Instance> ordered;
    ordered.reserve(entries_.size());
    for (const Entry& e : entries_)
        ordered.push_back(instances_[e.instance]);

    const ToonProgram* const passPrograms = programs_ + (blended ? 3 : 0);
    for (int k = 0; k < 3; ++k)
        passPrograms[k].SetFrame(view, light);
    const ToonProgram* current = nullptr;
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    if (blended) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    const std::array<glm::vec3, 4> rays = CornerRays(view.viewProjection);
    const Texture* boundMap = reinterpret_cast<const Texture*>(1);  // nothing bound yet
    int cull = -1;
    BlendMode blend = BlendMode::Opaque;
    bool blendSet = false;
    std::size_t i = 0;
    while (i < entries_.size()) {
        const Entry& first = entries_[i];
        std::size_t j = i + 1;
        while (j < entries_.size() && entries_[j].mesh == first.mesh &&
               entries_[j].subMesh == first.subMesh &&
               entries_[j].surface->map == first.surface->map &&
               entries_[j].surface->doubleSided == first.surface->doubleSided &&
               entries_[j].surface->blend == first.surface->blend)
            ++j;
        const Surface& s = *first.surface;
        const ToonProgram& program = ProgramFor(first, blended);
        if (&program != current) {
            program.program.Use();
            current = &program;
        }
        if (s.map != boundMap) {
            glBindTexture(GL_TEXTURE_2D, textures.Get(s.mapRef));
            boundMap = s.map;
        }
        const int wantCull = s.doubleSided ? 0 : 1;
        if (wantCull != cull) {
            if (wantCull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            cull = wantCull;
        }
        if (blended && (!blendSet || s.blend != blend)) {
            if (s.blend == BlendMode::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
            blend = s.blend;
            blendSet = true;
        }

        const GlMesh::Range& range = first.mesh->subMeshes[static_cast<std::size_t>(first.subMesh)];
        // Faces that show every instance's camera their back are left out before the driver
        // shades their corners only to cull them.
        const std::uint32_t drawn =
            s.doubleSided ? range.count
                          : range.count - UnseenTail(range, ordered.data() + i, j - i, rays);
        if (drawn == 0) {
            i = j;
            continue;
        }
        BindInstances(*first.mesh, ordered.data() + i, j - i);
        {
            FrameTimingScope t("mesh draw");
            // The per-face program reads only each triangle's last corner's colour, so it draws
            // the copy whose other corners are shared.
            const bool flat = &program == &passPrograms[static_cast<int>(GlMesh::Shading::PerFace)];
            const std::uint32_t first = flat ? range.flatFirst : range.first;
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(drawn), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(std::size_t(first) * 4u),
                                    static_cast<GLsizei>(j - i));
        }
        ++drawCalls_;
        if (&program == &passPrograms[static_cast<int>(GlMesh::Shading::PerPixel)])
            ++perPixelDrawCalls_;
        i = j;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

namespace {

// Where the segment a..b crosses the plane through p with normal n, as a fraction of the way.
bool Crossing(glm::vec3 a, glm::vec3 b, glm::vec3 p, glm::vec3 n, float& t) {
    const float da = glm::dot(a - p, n), db = glm::dot(b - p, n);
    if ((da > 0.0f) == (db > 0.0f) || da == db) return false;
    t = da / (da - db);
    return true;
}

}  // namespace

// The rays through a view's corners bound every ray of it, and the points where they meet a
// plane bound every point the view sees of it (a convex cone cut by a plane). So when the four
// corner rays meet a convex quad between the near and far planes, the quad covers every pixel.
const GlMeshPass::Item* GlMeshPass::FillingQuad(const GlView& view) {
    const glm::mat4 toWorld = glm::inverse(view.viewProjection);
    glm::vec3 nearCorner[4], farCorner[4];
    for (int c = 0; c < 4; ++c) {
        const float x = (c & 1) ? 1.0f : -1.0f, y = (c & 2) ? 1.0f : -1.0f;
        const glm::vec4 n = toWorld * glm::vec4(x, y, -1.0f, 1.0f);
        const glm::vec4 f = toWorld * glm::vec4(x, y, 1.0f, 1.0f);
        nearCorner[c] = glm::vec3(n) / n.w;
        farCorner[c] = glm::vec3(f) / f.w;
    }
    for (const Item& item : items_) {
        const Mesh* m = item.source;
        if (!m || !view.DrawsLayer(item.layer) || m->subMeshCount() != 1 ||
            m->vertices().size() != 4 || m->GetTriangles(0).size() != 6)
            continue;
        const auto& mats = item.renderer->sharedMaterials();
        const Material* mat = mats.empty() ? nullptr : mats[0].get();
        if (!mat) continue;
        const Surface& surf = Decode(*mat);
        if (surf.blend != BlendMode::Opaque) continue;
        // Marks drop triangles of meshes with a map; a plain quad never does.
        bool marks = false;
        for (const glm::vec2& uv : m->uv())
            marks = marks || (surf.map && uv.y < 0.0f);
        if (marks) continue;
        // Two triangles on the four corners (in order round the edge) that share a diagonal
        // cover the quad.
        const auto& tri = m->GetTriangles(0);
        int uses[4] = {0, 0, 0, 0};
        bool distinct = true;
        for (int t = 0; t < 2; ++t) {
            const std::uint32_t a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
            distinct = distinct && a != b && b != c && a != c && a < 4 && b < 4 && c < 4;
            if (distinct) ++uses[a], ++uses[b], ++uses[c];
        }
        const bool diagonal = (uses[0] == 2 && uses[2] == 2 && uses[1] == 1 && uses[3] == 1) ||
                              (uses[1] == 2 && uses[3] == 2 && uses[0] == 1 && uses[2] == 1);
        if (!distinct || !diagonal) continue;
        glm::vec3 w[4];
        for (int k = 0; k < 4; ++k)
            w[k] = glm::vec3(item.model * glm::vec4(m->vertices()[static_cast<std::size_t>(k)], 1));
        const glm::vec3 e1 = w[1] - w[0], e3 = w[3] - w[0];
        // A parallelogram only: the four corners of a rectangle after any placement.
        if (glm::length(w[2] - (w[0] + e1 + e3)) > 1e-4f * (glm::length(e1) + glm::length(e3)))
            continue;
        // The winding of its triangles tells which side is the front.
        const glm::vec3 facing = glm::cross(w[tri[1]] - w[tri[0]], w[tri[2]] - w[tri[0]]);
        if (glm::dot(facing, facing) <= 0.0f) continue;
        const glm::vec3 normal = glm::normalize(facing);
        bool covers = true;
        for (int c = 0; c < 4 && covers; ++c) {
            float t = 0.0f;
            const glm::vec3 ray = farCorner[c] - nearCorner[c];
            // Seen from its front (single-sided quads are culled from behind), short of the far
            // plane, and inside the parallelogram.
            covers = Crossing(nearCorner[c], farCorner[c], w[0], normal, t) && t < 0.999f &&
                     (surf.doubleSided || glm::dot(normal, ray) < 0.0f);
            if (!covers) break;
            // The hit in the parallelogram's own frame (its sides need not be at right angles).
            const glm::vec3 hit = nearCorner[c] + ray * t - w[0];
            const float d = glm::dot(e1, e3);
            const float det = glm::dot(e1, e1) * glm::dot(e3, e3) - d * d;
            const float u = (glm::dot(hit, e1) * glm::dot(e3, e3) - glm::dot(hit, e3) * d) / det;
            const float v = (glm::dot(hit, e3) * glm::dot(e1, e1) - glm::dot(hit, e1) * d) / det;
            covers = u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
        }
        if (covers) return &item;
    }
    return nullptr;
}

namespace {

// The toon vertex shader's colour for a surface without a map, worked out the same way, in
// the same order of float operations (GLSL's mix(x, y, a) is x * (1 - a) + y * a).
glm::vec3 Mix(glm::vec3 x, glm::vec3 y, float a) {
    return x * (1.0f - a) + y * a;
}

glm::vec4 PlainToonColor(glm::vec3 n, glm::vec4 baseColor, glm::vec4 surface, glm::vec4 flags,
                         const GlLighting& light) {
    constexpr float kPlainShadow = 0.45f, kShadowFloor = 0.35f, kHighEdge = 0.55f, kMidBand = 0.9f;
    const glm::vec3 albedo(baseColor);
    const bool unlit = flags.y > 0.5f;
    glm::vec3 shadowColor = albedo, litColor = albedo;
    if (!unlit) {
        const float up = glm::normalize(n).y * 0.5f + 0.5f;
        const glm::vec3 ambient = Mix(light.ambientGround, light.ambientSky, up);
        shadowColor =
            albedo * Mix(glm::vec3(kShadowFloor), glm::vec3(1.0f), kPlainShadow) * ambient;
        litColor = albedo * light.color;
    }
    const float width = 2.0f * std::max(surface.w, 0.002f);
    const float start = unlit ? -4.0f : surface.z - 0.5f * width;
    const glm::vec3 ramp(start, 1.0f / width, start + kHighEdge);
    const float ndl = glm::dot(glm::normalize(n), light.toLight);
    const float lit = std::clamp((ndl - ramp.x) * ramp.y, 0.0f, 1.0f);
    const float high = std::clamp((ndl - ramp.z) * ramp.y, 0.0f, 1.0f);
    return glm::vec4(Mix(Mix(shadowColor, litColor * kMidBand, lit), litColor, high), 1.0f);
}

// Nearer to a backdrop than this, a surface could tie with it in the depth buffer.
constexpr float kBackdropMargin = 0.01f;

}  // namespace

std::optional<GlMeshPass::Backdrop> GlMeshPass::PlainBackdrop(const GlView& view,
                                                              const GlLighting& light) {
    const Item* quad = FillingQuad(view);
    if (!quad) return std::nullopt;
    const Mesh& m = *quad->source;
    const Material* mat = quad->renderer->sharedMaterials()[0].get();
    const Surface& surf = Decode(*mat);
    // One colour: no map, no vertex colours but white, one normal, and drawn by the per-face
    // program (two-sided surfaces are lit per pixel, each pixel interpolated on its own).
    if (surf.map || surf.doubleSided || quad->mesh->subMeshes.empty() ||
        quad->mesh->subMeshes[0].shading != GlMesh::Shading::PerFace)
        return std::nullopt;
    for (const glm::vec4& c : m.colors())
        if (c.x < 1.0f || c.y < 1.0f || c.z < 1.0f) return std::nullopt;
    // A vertex past the end of a short normal array is uploaded facing up.
    const auto& normals = m.normals();
    const glm::vec3 normal = normals.empty() ? glm::vec3(0, 1, 0) : normals[0];
    if (!normals.empty() && normals.size() != m.vertices().size()) return std::nullopt;
    for (const glm::vec3& n : normals)
        if (n != normal) return std::nullopt;

    const glm::vec3 p0 = glm::vec3(quad->model * glm::vec4(m.vertices()[0], 1.0f));
    const glm::vec3 p1 = glm::vec3(quad->model * glm::vec4(m.vertices()[1], 1.0f));
    const glm::vec3 p3 = glm::vec3(quad->model * glm::vec4(m.vertices()[3], 1.0f));
    glm::vec3 facing = glm::cross(p1 - p0, p3 - p0);
    if (glm::dot(facing, facing) <= 0.0f) return std::nullopt;
    facing = glm::normalize(facing);
    if (glm::dot(view.position - p0, facing) < 0.0f) facing = -facing;
    const glm::vec4 plane(facing, -glm::dot(facing, p0));
    if (glm::dot(glm::vec3(plane), view.position) + plane.w <= kBackdropMargin) return std::nullopt;

    // Every other mesh the view draws, opaque or blended, wholly in front of the plane.
    for (const Item& item : items_) {
        if (&item == quad || !view.DrawsLayer(item.layer) || !view.Sees(item.world)) continue;
        const glm::vec3 n(plane);
        const float nearest =
            glm::dot(n, item.world.center) + plane.w - glm::dot(glm::abs(n), item.world.extents);
        if (nearest <= kBackdropMargin) return std::nullopt;
    }
    return Backdrop{
        quad,
        PlainToonColor(quad->normal * normal, surf.baseColor, surf.surface, surf.flags, light),
        plane};
}

void GlMeshPass::DrawOpaque(const GlView& view, const GlLighting& light, GlTextureCache& textures,
                            const Item* leftOut) {
    Collect(view, false, leftOut);
    Submit(view, light, textures, false);
}

void GlMeshPass::DrawBlended(const GlView& view, const GlLighting& light,
                             GlTextureCache& textures) {
    Collect(view, true, nullptr);
    Submit(view, light, textures, true);
}

bool GlMeshPass::WarmNextState(const GlView& view, const GlLighting& light,
                               GlTextureCache& textures) {
    for (const ToonProgram& p : programs_)
        if (!p.program.valid()) return false;
    // Any triangle of the scene's own vertex layout will do: only the state it is drawn in
    // matters, and a scissor keeps it to one pixel under the cover.
    if (items_.size() == warmedAtCount_) return false;
    const Item* sample = nullptr;
    const GlMesh::Range* sampleRange = nullptr;
    std::vector<TextureRef> maps{nullptr};
    for (const Item& item : items_) {
        const auto& mats = item.renderer->sharedMaterials();
        const std::size_t subs = std::min(item.mesh->subMeshes.size(), mats.size());
        for (std::size_t s = 0; s < subs; ++s) {
            if (!mats[s] || item.mesh->subMeshes[s].count < 3) continue;
            if (!sample) {
                sample = &item;
                sampleRange = &item.mesh->subMeshes[s];
            }
            const Surface& surf = Decode(*mats[s]);
            if (surf.map && std::none_of(maps.begin(), maps.end(),
                                         [&](const TextureRef& m) { return m.get() == surf.map; }))
                maps.push_back(surf.mapRef);
        }
    }
    if (!sample) return false;
    // Every program in every blend its pass draws with, with every map the scene holds.
    constexpr BlendMode kBlends[] = {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Additive};
    const int kPrograms = static_cast<int>(std::size(programs_));
    for (const TextureRef& map : maps) {
        for (int k = 0; k < kPrograms; ++k) {
            const bool blended = k >= kPrograms / 2;
            for (BlendMode blend : kBlends) {
                if ((blend != BlendMode::Opaque) != blended) continue;
                if (!warmed_.insert(WarmState{map.get(), k, blend}).second) continue;
                Instance inst{};
                const glm::mat4 model = sample->model;
                const glm::mat3 normal = sample->normal;
                std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
                std::memcpy(inst.normal, glm::value_ptr(normal), sizeof inst.normal);
                inst.baseColor[0] = inst.baseColor[1] = inst.baseColor[2] = 1.0f;
                inst.baseColor[3] = 1.0f;
                inst.flags[0] = map ? 1.0f : 0.0f;
                inst.flags[2] = blended ? 1.0f : 0.0f;
                programs_[k].SetFrame(view, light);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, textures.Get(map));
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                glFrontFace(GL_CW);
                glCullFace(GL_BACK);
                glEnable(GL_CULL_FACE);
                if (blended) {
                    glEnable(GL_BLEND);
                    glDepthMask(GL_FALSE);
                    if (blend == BlendMode::Additive)
                        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                    else
                        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                            GL_ONE_MINUS_SRC_ALPHA);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
                BindInstances(*sample->mesh, &inst, 1);
                {
                    FrameTimingScope t("mesh warm-up");
                    glDrawElementsInstanced(
                        GL_TRIANGLES, 3, GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(std::size_t(sampleRange->first) * 4u), 1);
                }
                glBindVertexArray(0);
                glDepthMask(GL_TRUE);
                glDisable(GL_BLEND);
                return true;
            }
        }
    }
    // Nothing new until the scene holds something else.
    warmedAtCount_ = items_.size();
    return false;
}

}  // namespace engine::gl
