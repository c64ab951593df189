/*
 * Keeps node templates in a map keyed by name and hands them to the level loader. Standard passes
 * one registry through the four Add functions to fill it, and AssignTo then looks the loader's
 * templates up by name through Get.
 */
#include "content/PrefabRegistry.h"

#include "content/BoardObjectTemplates.h"
#include "content/LevelTemplates.h"
#include "content/PlayerTemplate.h"
#include "content/SceneryTemplates.h"
#include "level/LoadPrefabs.h"

namespace content {

PrefabRegistry PrefabRegistry::Standard() {
    PrefabRegistry registry;
    AddLevelTemplates(registry);
    AddBoardObjectTemplates(registry);
    AddPlayerTemplate(registry);
    AddSceneryTemplates(registry);
    return registry;
}

// The map's transparent comparator, std::less<>, lets find take the string_view without building a
// std::string.
engine::TemplateRef PrefabRegistry::Get(std::string_view name) const {
    const auto it = prefabs_.find(name);
    return it == prefabs_.end() ? nullptr : it->second;
}

// Assigns through operator[], so a second Set under the same name replaces the earlier template.
void PrefabRegistry::Set(std::string name, engine::TemplateRef prefab) {
    prefabs_[std::move(name)] = std::move(prefab);
}

// Overwrites each field listed here, with null when the name is not registered, so a name must
// match its Set key exactly.
void PrefabRegistry::AssignTo(LoadPrefabs& p) const {
    p.container = Get("container");
    p.walkTile = Get("walkTile");
    p.grassTile = Get("grassTile");
    p.bridge = Get("bridge");
    p.cornerBridge = Get("cornerBridge");
    p.bridgeStraight3 = Get("bridgeStraight3");
    p.interactiveSwitch = Get("interactiveSwitch");
    p.gate = Get("gate");
    p.paintCan = Get("paintCan");
    p.package = Get("package");
    p.section = Get("section");
    p.endLevel = Get("endLevel");
    p.coasterPathSCurve0 = Get("coasterPathSCurve0");
    p.coasterPathSCurve1 = Get("coasterPathSCurve1");
    p.coasterPathLoop0 = Get("coasterPathLoop0");
    p.coasterPathCorksScrew0 = Get("coasterPathCorksScrew0");
    p.coasterPathWallClimb0 = Get("coasterPathWallClimb0");
    p.coasterPathCircle0 = Get("coasterPathCircle0");
    p.coasterPathWhoops0 = Get("coasterPathWhoops0");
    p.coasterPathCorksScrew1 = Get("coasterPathCorksScrew1");
    p.waterTile = Get("waterTile");
    p.seagull = Get("seagull");
    p.windmill = Get("windmill");
}

}  // namespace content
