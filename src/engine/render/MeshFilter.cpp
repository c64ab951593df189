/*
 * Gives a filter its private mesh on first editable access, copying any shared one.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

Mesh& MeshFilter::mesh() {
    if (!ownCopy_) {
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        ownCopy_ = true;
        ++Mesh::boxChanges_;
    }
    return *mesh_;
}

}  // namespace engine
