#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class VertexPath;
}

/// Builds the two rails of a coaster track piece as meshes along the piece's path, before its
/// first frame. Sits on a child of the piece; the path is the PathCreator on its parent.
///
/// Each rail is a box tube: 8 corners per path vertex (corners 4..7 repeat 0..3 so the sides
/// get flat normals of their own) in world space, joined into a "top" sub-mesh (the faces
/// along +F2), a "bottom" sub-mesh (along −F2) and a sides sub-mesh (along ±F1), where F1 is
/// the track's up and F2 = T × F1 points to the rider's left.
class CoasterBridgeCreator : public engine::Component {
  public:
    /// Extent of the cross-section along F1 (its absolute value counts).
    float trackWidth = 0.1f;
    /// Half extent of the cross-section along F2.
    float trackHeight = 0.1f;
    /// Offset of the rail along F1.
    float trackVerticalOffset = -0.01f;
    /// Offset of the rail along F2; the right rail uses it negated (and leaves it negated).
    float trackGaugeWidth = 0.33f;
    engine::MaterialRef trackTop;
    engine::MaterialRef trackSide;
    engine::MaterialRef trackBottom;
    /// Take the frame from the path's up vector instead of its normals (three-dimensional
    /// paths only): rails stay level however the track rolls.
    bool flattenSurface = false;

    void Start() override;

  private:
    void CreateRoadMesh(bool leftSide);
    /// One rail along path with the current measures (trackGaugeWidth already signed), made
    /// when the mesh is first read.
    engine::MeshRef BuildRoadMesh(std::shared_ptr<const engine::VertexPath> path,
                                  const std::string& name) const;
};
