#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/gl/GlLighting.h"
#include "engine/backend/gl/GlMeshCache.h"
#include "engine/backend/gl/GlProgram.h"
#include "engine/backend/gl/GlScreenCover.h"
#include "engine/backend/gl/GlTextureCache.h"
#include "engine/backend/gl/GlView.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Bounds.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace engine::gl {

/// Draws every mesh renderer of a scene with the toon shader. Renderers are gathered once a
/// frame; for each camera the visible sub-meshes are grouped by mesh, texture and state and
/// drawn instanced, opaque ones front state first, blended ones back to front.
class GlMeshPass {
  public:
    struct Item {
        const GlMesh* mesh = nullptr;
        const Mesh* source = nullptr;
        const MeshRenderer* renderer = nullptr;
        glm::mat4 model{1.0f};
        glm::mat3 normal{1.0f};
        Bounds world;
        int layer = 0;
    };

    bool Init();
    void Release();

    /// Collects the scene's drawable renderers and uploads their meshes as needed.
    void Gather(const Scene& scene, GlMeshCache& meshes);
    const std::vector<Item>& items() const { return items_; }

    /// Draws the opaque sub-meshes the view sees; leftOut (a backdrop drawn as a clear) is
    /// skipped.
    void DrawOpaque(const GlView& view, const GlLighting& light, GlTextureCache& textures,
                    const Item* leftOut = nullptr);
    /// True when one opaque flat quad (a ground or sea plane) fills the whole view: nothing
    /// behind the scene can show, so the sky need not be drawn.
    bool FillsView(const GlView& view) { return FillingQuad(view) != nullptr; }
    /// The quad that fills the view, or nullptr.
    const Item* FillingQuad(const GlView& view);

    /// A quad filling the view in one flat colour with everything else the view draws in
    /// front of it: it can hide nothing, so its pixels are exactly those nothing else covers,
    /// and clearing to its colour draws the same picture without shading every pixel of the
    /// screen once more (on a software rasteriser, about a tenth of a frame of a level).
    struct Backdrop {
        const Item* item = nullptr;
        glm::vec4 color{0.0f};
        /// Its plane: xyz the unit normal on the camera's side, w the offset (dot(n, p) + w is
        /// the signed distance of p).
        glm::vec4 plane{0.0f};
    };
    /// The view's backdrop, when its quad is plain and no mesh the view draws reaches behind
    /// it. The caller still has to check the other passes against its plane.
    std::optional<Backdrop> PlainBackdrop(const GlView& view, const GlLighting& light);
    void DrawBlended(const GlView& view, const GlLighting& light, GlTextureCache& textures);

    /// Screen rectangles (x0, y0, x1, y1 in render-target pixels) that the overlay covers with
    /// opaque quads this frame. A mesh whose whole picture falls inside one shows nowhere, so
    /// neither pass draws it: behind an end-of-level panel that is most of the scene.
    void SetOverlayCover(const std::vector<glm::vec4>& rects) { cover_.Set(rects); }
    /// Draws one triangle of the gathered scene in one pipeline state its meshes may come to
    /// use (each program in each blend of its pass, with each map the scene holds, and none)
    /// that was not drawn so before; false when there is none left. For frames the scene is
    /// hidden in (under a loading picture), with a one-pixel scissor set: a software
    /// rasteriser compiles the code for a state when it is first drawn, which would otherwise
    /// stall the frame a glow or a glass first shows in.
    bool WarmNextState(const GlView& view, const GlLighting& light, GlTextureCache& textures);
    /// Warms every state again (the target drawn into has changed its format or samples).
    void ForgetWarmStates();

    /// Instanced draw calls issued since the last Gather, and how many of them lit per pixel.
    int drawCalls() const { return drawCalls_; }
    int perPixelDrawCalls() const { return perPixelDrawCalls_; }

  private:
    struct Surface {
        std::uint64_t version = 0;
        glm::vec4 baseColor{1.0f};
        glm::vec4 surface{0.0f};  // uv offset x, tex atten, ramp offset, ramp smoothness
        glm::vec4 flags{0.0f};    // has map, unlit, blended
        const Texture* map = nullptr;
        TextureRef mapRef;
        BlendMode blend = BlendMode::Opaque;
        bool doubleSided = false;
    };
    struct Entry {
        const GlMesh* mesh;
        const Surface* surface;
        int subMesh;
        std::uint32_t instance;
        float depth;
    };
    struct Run {
        std::size_t begin, end;
        float nearest;
    };
    struct Instance {
        float model[16];
        float normal[9];
        float baseColor[4];
        float surface[4];
        float flags[4];
    };

    /// How many indices at the end of the range face away from the view for every instance.
    static std::uint32_t UnseenTail(const GlMesh::Range& range, const Instance* instances,
                                    std::size_t count, const std::array<glm::vec3, 4>& rays);
    const Surface& Decode(const Material& m);
    bool UnderOverlay(const GlView& view, const Bounds& world) const;
    /// Binds the mesh's vertex array with instances [data, data + count) in its instance buffer.
    static void BindInstances(const GlMesh& mesh, const Instance* data, std::size_t count);
    void Collect(const GlView& view, bool blended, const Item* leftOut);
    void Submit(const GlView& view, const GlLighting& light, GlTextureCache& textures,
                bool blended);

    struct ToonProgram {
        GlProgram program;
        GLint uViewProj = -1, uToLight = -1, uLightColor = -1, uAmbientSky = -1,
              uAmbientGround = -1, uBaseMap = -1;
        bool Build(const char* name, const char* vertex, const char* fragment);
        void SetFrame(const GlView& view, const GlLighting& light) const;
    };
    /// The program that draws a sub-mesh: two-sided surfaces light their back faces per pixel.
    const ToonProgram& ProgramFor(const Entry& e, bool blended) const;

    // Indexed by GlMesh::Shading.
    /// By shading, for the opaque pass, then the same for the blended pass.
    ToonProgram programs_[6];
    std::vector<Item> items_;
    std::vector<Entry> entries_;
    std::vector<Entry> sorted_;
    std::vector<Run> runs_;
    std::vector<Instance> instances_;
    std::unordered_map<const Material*, Surface> surfaces_;
    ScreenCover cover_;
    int drawCalls_ = 0;
    int perPixelDrawCalls_ = 0;
    struct WarmState {
        const Texture* map;
        int program;
        BlendMode blend;
        bool operator<(const WarmState& o) const {
            return std::tie(map, program, blend) < std::tie(o.map, o.program, o.blend);
        }
    };
    std::set<WarmState> warmed_;
    // How many items the scene held when WarmNextState last found nothing left to draw.
    std::size_t warmedAtCount_ = SIZE_MAX;
};

}  // namespace engine::gl
