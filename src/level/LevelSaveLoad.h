#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "level/GameLevel.h"
#include "level/LevelOrders.h"

class LoadPrefabs;

/// Turns a level number into a board: picks the asset from the level order that the remote
/// configuration chooses, removes the previous level and, a frame later, builds the new one
/// from the templates of LoadPrefabs on the same node.
class LevelSaveLoad : public engine::Component {
  public:
    /// Used when capturing a level.
    std::int32_t levelNumberToSave = 0;
    bool saveLevel = false;
    /// Level n is slot n - 1: an asset in memory (a capture, a board built by a tool), or where
    /// the slot is null, the file that the same slot of `levelFiles` names, read when the level
    /// is first asked for. Neither: no asset.
    std::vector<std::shared_ptr<const GameLevel>> loadGameLevels0 =
        std::vector<std::shared_ptr<const GameLevel>>(16);
    std::vector<std::shared_ptr<const GameLevel>> loadGameLevels1 =
        std::vector<std::shared_ptr<const GameLevel>>(16);
    LevelOrders levelFiles;
    engine::Handle<engine::Node> runtimeScripts;

    void Start() override;

    /// True when an asset exists for levelNum (1 and above) and its build has started; false
    /// when there is none, and then nothing in the scene changes.
    bool LoadLevel(std::int32_t levelNum);
    /// True when LoadLevel would find an asset for levelNum (reading its file on first ask).
    bool HasLevel(std::int32_t levelNum) { return AssetFor(levelNum) != nullptr; }
    /// Starts reading the files that level levelNum may come from (its slot in both orders:
    /// the remote configuration may not have chosen yet) on worker threads, so that loading
    /// it later finds them read. Changes nothing else; a missing slot or file is left alone.
    void ReadAhead(std::int32_t levelNum);
    /// The first root named "Level".
    engine::Node* GetLevelContainer() const;
    /// Finds "RuntimeScripts" (the last root of that name) unless it is known already.
    void GetRuntimeScripts();

    /// The build itself, all in one go: every record from its template under its parent, with
    /// its placement, tag and settings, then the switches' links. The old level must be gone.
    void BuildLevelObjects(const GameLevel& gameLevel);

    /// Captures the marked, active nodes under levelContainer (depth first, a node before its
    /// children) into slot levelNumberToSave - 1 of loadGameLevels0, numbering the markers and
    /// resolving switch links to reference ids. Logs the outcome; true once "Level data saved".
    /// A marked node without its kind's component stops the capture and leaves the slot as it
    /// was.
    bool SaveLevel(engine::Node* levelContainer);

  private:
    std::shared_ptr<const GameLevel> AssetFor(std::int32_t levelNum);
    engine::Routine LoadLevelCoroutine(std::shared_ptr<const GameLevel> gameLevel);
    void SetPlayerStartColor(const LevelObjectInfo& record);
};
