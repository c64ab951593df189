#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Template.h"

class LoadPrefabs;

namespace content {

/// The game's templates by name. The level templates carry the names of the loader's template
/// fields ("walkTile", "coasterPathSCurve0", ...); "player" is the courier.
class PrefabRegistry {
  public:
    /// Every template the game ships.
    static PrefabRegistry Standard();

    /// The template of that name, or empty.
    engine::TemplateRef Get(std::string_view name) const;
    void Set(std::string name, engine::TemplateRef prefab);

    /// Fills each template field of the loader from the template of the same name.
    void AssignTo(LoadPrefabs& prefabs) const;

  private:
    std::map<std::string, engine::TemplateRef, std::less<>> prefabs_;
};

}  // namespace content
