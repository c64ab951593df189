#pragma once

namespace engine::gl::shaders {

/// Toon-shaded meshes, instanced. Per vertex: position, normal, uv, colour (locations 0..3).
/// Per instance: model matrix (4..7), normal matrix (8..10), "_BaseColor" (11), surface
/// (12: uv.x offset, "_TexAtten", "_RampOffset", "_RampSmoothness") and flags (13: has
/// "_BaseMap", unlit, alpha-blended). The vertex shader is kToonVertexBody after one of the
/// heads: per pixel (with kToonFragment), or the same look worked out per vertex for faceted
/// triangles (see GlMesh::Shading), with one colour per triangle per face.
extern const char* const kToonVertexBody;
extern const char* const kToonPerPixel;
extern const char* const kToonPerVertex;
extern const char* const kToonPerFace;
extern const char* const kToonFragment;
extern const char* const kToonFragmentPerVertex;
extern const char* const kToonFragmentPerFace;

/// The vertical sky gradient as one full-viewport triangle.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

/// Soft dark discs on the ground. Per instance (location 0): centre xyz and radius; (1): strength.
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;

/// Camera-facing particle quads. Per instance: centre xyz and size (0), colour (1).
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

/// Overlay quads in screen pixels: position (0), uv (1), colour (2).
extern const char* const kUiVertex;
extern const char* const kUiFragment;
/// The same without a texture: the quad's colour alone.
extern const char* const kUiFadedFragment;
extern const char* const kUiPlainFragment;

}  // namespace engine::gl::shaders
