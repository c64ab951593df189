#pragma once

namespace engine {

class Scene;
struct UiDrawList;

/// Fills the list with the overlay of every active canvas of the scene, back to front: canvas
/// layouts are refitted to the screen, fonts start their frame, then every visible graphic
/// adds its quads (tinted, with the UI groups' alpha, following each element's world rotation
/// and scale). The list is cleared first.
void BuildUiDrawList(Scene& scene, UiDrawList& list);

}  // namespace engine
