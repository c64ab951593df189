#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "level/LevelObjectInfo.h"

/// The templates the level loader builds records from, one field per kind (and per shape for
/// bridges and coaster pieces). An empty field builds nothing.
class LoadPrefabs : public engine::Component {
  public:
    engine::TemplateRef container;
    engine::TemplateRef walkTile;
    engine::TemplateRef grassTile;
    engine::TemplateRef bridge;
    engine::TemplateRef cornerBridge;
    engine::TemplateRef bridgeStraight3;
    engine::TemplateRef interactiveSwitch;
    engine::TemplateRef gate;
    engine::TemplateRef paintCan;
    engine::TemplateRef package;
    engine::TemplateRef section;
    engine::TemplateRef endLevel;
    engine::TemplateRef coasterPathSCurve0;
    engine::TemplateRef coasterPathSCurve1;
    engine::TemplateRef coasterPathLoop0;
    engine::TemplateRef coasterPathCorksScrew0;
    engine::TemplateRef coasterPathWallClimb0;
    engine::TemplateRef coasterPathCircle0;
    engine::TemplateRef coasterPathWhoops0;
    engine::TemplateRef coasterPathCorksScrew1;
    engine::TemplateRef waterTile;
    engine::TemplateRef seagull;
    engine::TemplateRef windmill;

    /// The template for the record's kind and shape, or nullptr.
    const engine::Template* GetPrefabByType(const LevelObjectInfo& levelObject) const;

  private:
    const engine::Template* GetBridgeType(BridgeType type) const;
    const engine::Template* GetCoasterPathType(CoasterPathType type) const;
};
