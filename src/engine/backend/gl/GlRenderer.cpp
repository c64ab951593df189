#include "engine/backend/gl/GlRenderer.h"

#include <algorithm>
#include <optional>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlLighting.h"
#include "engine/backend/gl/GlShaders.h"
#include "engine/backend/gl/GlView.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameTimings.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/PaintAhead.h"
#include "engine/render/RenderSettings.h"

namespace engine::gl {

GlRenderer::~GlRenderer() {
    Release();
}

bool GlRenderer::Init() {
    Release();
    const bool ok = meshPass_.Init() && blobPass_.Init() && particlePass_.Init() &&
                    uiPass_.Init() && sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    if (!ok) {
        Release();
        return false;
    }
    uSkyTop_ = sky_.Uniform("uTop");
    uSkyBottom_ = sky_.Uniform("uBottom");
    glGenVertexArrays(1, &emptyVao_);
    ready_ = true;
    return true;
}

// Every part frees only what it holds, so this is safe after a half-done Init and twice over.
void GlRenderer::Release() {
    meshPass_.Release();
    blobPass_.Release();
    particlePass_.Release();
    uiPass_.Release();
    sky_.Release();
    meshes_.Release();
    textures_.Release();
    target_.Release();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    emptyVao_ = 0;
    ready_ = false;
}

bool GlRenderer::PaintAheadOne() {
    if (!ready_) return false;
    const TextureRef next = PaintAhead::Next();
    if (!next) return false;
    // A big picture could itself stall the frame; it is painted when first shown, as ever.
    constexpr long long kMostPixels = 200 * 200;
    if (static_cast<long long>(next->width) * next->height > kMostPixels) return true;
    FrameTimingScope t("paint ahead");
    textures_.Get(next);
    return true;
}

void GlRenderer::DrawSky(const glm::ivec4& viewport, bool behindScene) {
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    sky_.Use();
    glUniform3fv(uSkyTop_, 1, glm::value_ptr(RenderSettings::skyTopColor));
    glUniform3fv(uSkyBottom_, 1, glm::value_ptr(RenderSettings::skyBottomColor));
    if (behindScene) {
        // At the far plane: passes only where the cleared depth is untouched.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    {
        FrameTimingScope t("sky draw");
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// The scene drawn under the cover compiles what it shows now; what it will show later (a
// glow lit in play, glass) would still be compiled on the frame it first shows, a stall of
// several milliseconds on a software rasteriser. One such state a frame is drawn into one
// pixel of the hidden picture, so that a loading picture's frames take the compiling on.
void GlRenderer::WarmUnder(const Camera& camera, const GlLighting& light, int width, int height) {
    if (target_.samples() != warmedSamples_) meshPass_.ForgetWarmStates();
    warmedSamples_ = target_.samples();
    const GlView view = GlView::FromCamera(camera, width, height);
    if (view.viewport.z <= 0 || view.viewport.w <= 0) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.viewport.x, view.viewport.y, 1, 1);
    glViewport(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
    meshPass_.WarmNextState(view, light, textures_);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Render(const Scene& scene, const UiDrawList& ui, int width, int height,
                        int samples, int windowWidth, int windowHeight) {
    stats_ = Stats{};
    if (!ready_ || !target_.Ensure(width, height, samples)) return;
    target_.Bind();
    stats_.samples = target_.samples();

    std::vector<const Camera*> cameras;
    for (const Camera* c : Camera::allCameras()) {
        if (c->node() && c->node()->scene() == &scene && c->isActiveAndEnabled())
            cameras.push_back(c);
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    stats_.cameras = static_cast<int>(cameras.size());

    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    bool warming = false;
    // With no camera (a loading screen) the UI still draws over the sky.
    if (cameras.empty()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(glm::ivec4(0, 0, width, height), false);
    } else {
        {
            FrameTimingScope t("mesh gather");
            meshPass_.Gather(scene, meshes_);
            blobPass_.Gather(meshPass_.items());
        }
        // Under an opaque overlay covering the screen (a loading picture) the scene would
        // shade every pixel for nothing. It is still gathered (its uploads done before it
        // shows) and drawn once whenever what it holds changes, into one pixel, so that the
        // driver compiles its shaders behind the cover rather than on the first frame that
        // shows it.
        const std::size_t held = meshPass_.items().size() + blobPass_.count();
        const bool covered = GlUiPass::HidesScreen(ui, width, height, textures_);
        stats_.sceneHidden = covered && held == drawnHeld_;
        warming = covered && !stats_.sceneHidden;
        drawnHeld_ = held;
        // The overlay's opaque quads hide the meshes wholly under them; a scene drawn behind a
        // whole-screen cover is drawn whole, into its one pixel.
        meshPass_.SetOverlayCover(covered ? std::vector<glm::vec4>{}
                                          : GlUiPass::OpaqueRects(ui, textures_, 64, 16.0f));
        const GlLighting light = GlLighting::FromScene(scene);
        for (const Camera* cam : stats_.sceneHidden ? std::vector<const Camera*>{} : cameras) {
            const GlView view = GlView::FromCamera(*cam, width, height);
            if (view.viewport.z <= 0 || view.viewport.w <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(view.viewport.x, view.viewport.y, warming ? 1 : view.viewport.z,
                      warming ? 1 : view.viewport.w);
            // A plain backdrop (a calm sea under the whole view) that hides nothing is the
            // colour the picture is cleared to rather than one more layer of shaded pixels.
            std::optional<GlMeshPass::Backdrop> backdrop = meshPass_.PlainBackdrop(view, light);
            if (backdrop && (!blobPass_.InFrontOf(backdrop->plane) ||
                             !particlePass_.InFrontOf(scene, view, backdrop->plane)))
                backdrop.reset();
            if (backdrop) {
                const glm::vec4& c = backdrop->color;
                glClearColor(c.x, c.y, c.z, c.w);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                ++stats_.backdropClears;
            } else if (cam->clearFlags == CameraClear::SolidColor) {
                const glm::vec4& bg = cam->backgroundColor;
                glClearColor(bg.x, bg.y, bg.z, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            glViewport(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
            meshPass_.DrawOpaque(view, light, textures_, backdrop ? backdrop->item : nullptr);
            // The sky goes behind what is drawn, so only the pixels it shows get shaded.
            if (cam->clearFlags == CameraClear::Sky && !backdrop && !meshPass_.FillsView(view)) {
                DrawSky(view.viewport, true);
                ++stats_.skyDraws;
            }
            blobPass_.Draw(view);
            meshPass_.DrawBlended(view, light, textures_);
            particlePass_.Draw(scene, view, textures_);
            stats_.particles += particlePass_.drawnCount();
            glDisable(GL_SCISSOR_TEST);
        }
        if (covered && !cameras.empty()) WarmUnder(*cameras.front(), light, width, height);
        stats_.meshDrawCalls = meshPass_.drawCalls();
        stats_.perPixelMeshDrawCalls = meshPass_.perPixelDrawCalls();
        stats_.blobShadows = stats_.sceneHidden ? 0 : blobPass_.count();
    }
    if (warming) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
    }
    if (!stats_.sceneHidden) target_.PresentTo(windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    {
        FrameTimingScope t("ui pass");
        uiPass_.Draw(ui, width, height, windowWidth, windowHeight, textures_);
    }
    stats_.uiDrawCalls = uiPass_.drawCalls();

    // Uploads of meshes and textures that were freed this frame go now.
    meshes_.Collect();
    textures_.Collect();
}

}  // namespace engine::gl
