/*
 * Builds the nodes of a level from its records, and captures a scene back into records. Both ways
 * rest on reference ids and take two passes, because a switch may point at nodes that come after
 * it in the list. LoadLevel picks an asset and starts a routine that destroys the old level, waits
 * a frame and builds the new one. SaveLevel numbers the markers, records them, fills in the
 * switches and puts the finished asset into a slot of loadGameLevels0, where AssetFor looks before
 * it turns to the files.
 */
#include "level/LevelSaveLoad.h"

#include <cmath>
#include <unordered_map>

#include "analytics/FirebaseRemoteConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameTimings.h"
#include "engine/core/Scene.h"
#include "flow/HelperMethods.h"
#include "level/CoasterController.h"
#include "level/LoadPrefabs.h"
#include "level/SaveLevelObject.h"
#include "objects/BridgeController.h"
#include "objects/GateController.h"
#include "objects/PaintCanController.h"
#include "objects/SeagullController.h"
#include "objects/SwitchController.h"
#include "player/PlayerController.h"
#include "terrain/TerrainCreator.h"

namespace {

// The node built for a reference id, or null when the id is out of range or its record had no
// template. While the first pass runs, `built` ends at the latest record, so an id further down
// the list also gives null.
engine::Node* Entry(const std::vector<engine::Node*>& built, std::int32_t ref) {
    if (ref < 0 || static_cast<std::size_t>(ref) >= built.size()) return nullptr;
    return built[static_cast<std::size_t>(ref)];
}

// Between a record's inline lists and a switch's vectors.
template <class To, class From>
void CopyList(To& to, const From& from) {
    to.assign(from.begin(), from.end());
}

// Call this only once every record has had its turn in `built`; a target not there yet would leave
// its slot null.
void WireSwitch(SwitchController& sw, const LevelObjectInfo& record,
                const std::vector<engine::Node*>& built) {
    // The move slots are emptied and sized to the record, whatever the template had in them.
    sw.moveObjects.assign(record.switchMoveReferences.size(), {});
    for (std::size_t k = 0; k < record.switchMoveReferences.size(); ++k) {
        // 0 means an empty slot here. It must not reach Entry, which would answer with the level
        // container and let the switch move the whole level.
        if (const std::int32_t r = record.switchMoveReferences[k]; r != 0)
            sw.moveObjects[k] = Entry(built, r);
    }
    CopyList(sw.object0movePositions, record.object0movePositions);
    CopyList(sw.object1movePositions, record.object1movePositions);
    CopyList(sw.object2movePositions, record.object2movePositions);
    CopyList(sw.object3movePositions, record.object3movePositions);
    // The turn slots come with the template; a record with more references than slots gets
    // extra slots rather than losing them.
    if (sw.rotateObjects.size() < record.switchRotReferences.size())
        sw.rotateObjects.resize(record.switchRotReferences.size());
    // Unlike the move slots, these were not emptied: a reference of 0 leaves what the template put
    // in the slot.
    for (std::size_t k = 0; k < record.switchRotReferences.size(); ++k) {
        if (const std::int32_t r = record.switchRotReferences[k]; r != 0)
            sw.rotateObjects[k] = Entry(built, r);
    }
    CopyList(sw.object0rotateAngles, record.object0rotAngles);
    CopyList(sw.object1rotateAngles, record.object1rotAngles);
    CopyList(sw.object2rotateAngles, record.object2rotAngles);
    CopyList(sw.object3rotateAngles, record.object3rotAngles);
}

// Seeds for trees, rocks and grass of a section that brings none: spread over the level number
// and the section's place by an integer mix, so neighbouring sections look unrelated.
std::vector<std::int32_t> DerivedSeeds(std::int32_t levelNum, std::int32_t section) {
    std::vector<std::int32_t> seeds;
    for (std::uint32_t kind = 0; kind < 3; ++kind) {
        // The arithmetic is unsigned, so that the products wrap; in signed integers the overflow
        // would be undefined. `kind` enters the mix as well, giving each of the three seeds its
        // own starting value.
        std::uint32_t h = static_cast<std::uint32_t>(levelNum) * 0x9E3779B1u ^
                          static_cast<std::uint32_t>(section) * 0x85EBCA77u ^ kind * 0xC2B2AE3Du;
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        // Clearing the top bit keeps the seed between 0 and 2147483647, so the cast never makes it
        // negative.
        seeds.push_back(static_cast<std::int32_t>(h & 0x7FFFFFFFu));
    }
    return seeds;
}

// Up to 1.2 seconds, spread by where the gull stands.
float SeagullDelay(glm::vec3 p) {
    // Only x and z count, not the height. Taking the floor keeps the fraction positive for a
    // negative `h` too: -2.25 gives -2.25 + 3 = 0.75, a delay of 0.9 seconds.
    const float h = std::sin(p.x * 12.9898f + p.z * 78.233f) * 43758.547f;
    return 1.2f * (h - std::floor(h));
}

// A node is listed before its children. SaveLevel depends on this order: a child's record reads
// the id on its parent's marker, which must be set by then.
void CollectMarkers(engine::Node& node, std::vector<SaveLevelObject*>& out) {
    // An inactive node takes everything below it out of the capture, even children that are active
    // themselves.
    if (!node.activeSelf()) return;
    if (auto* marker = node.GetComponent<SaveLevelObject>()) out.push_back(marker);
    for (const auto& child : node.children())
        CollectMarkers(*child, out);
}

// The reference id of the marker on `target`, or 0 for an empty slot or an unmarked node.
std::int32_t ReferenceOf(const engine::Node* target,
                         const std::unordered_map<const engine::Node*, std::int32_t>& ids) {
    if (!target) return 0;
    const auto it = ids.find(target);
    return it == ids.end() ? 0 : it->second;
}

// Empty slots stay in the list as 0 rather than being dropped, because slot k belongs with the
// objectk positions or angles.
template <class Slots>
LevelObjectInfo::ReferenceList References(
    const Slots& slots, const std::unordered_map<const engine::Node*, std::int32_t>& ids) {
    LevelObjectInfo::ReferenceList refs(slots.size(), 0);
    for (std::size_t k = 0; k < slots.size(); ++k)
        refs[k] = ReferenceOf(slots[k].get(), ids);
    return refs;
}

}  // namespace

void LevelSaveLoad::Start() {
    GetRuntimeScripts();
}

void LevelSaveLoad::GetRuntimeScripts() {
    // The node is looked up once and kept; while none is found, each call searches again.
    if (!runtimeScripts) runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

engine::Node* LevelSaveLoad::GetLevelContainer() const {
    return scene()->FindRoot("Level");
}

// Order 1 selects the second pair of lists; any other value, or no remote config, selects the
// first. Within a pair the asset in memory wins over the file. Level 3 under order 1 tries
// loadGameLevels1[2], then the file in the same slot, and then gives null, without falling back to
// the other order.
std::shared_ptr<const GameLevel> LevelSaveLoad::AssetFor(std::int32_t levelNum) {
    const auto* remote = FirebaseRemoteConfigManager::instance;
    const std::int32_t order = remote ? remote->GetRemoteConfigIntValue("load_level_array") : 0;
    if (levelNum < 1) return nullptr;
    const auto slot = static_cast<std::size_t>(levelNum - 1);
    const auto& levels = order == 1 ? loadGameLevels1 : loadGameLevels0;
    if (slot < levels.size() && levels[slot]) return levels[slot];
    const LevelOrders::Order& files =
        order == 1 ? levelFiles.loadGameLevels1 : levelFiles.loadGameLevels0;
    if (slot < files.size() && files[slot]) return files[slot]->Get();
    return nullptr;
}

void LevelSaveLoad::ReadAhead(std::int32_t levelNum) {
    if (levelNum < 1) return;
    const auto slot = static_cast<std::size_t>(levelNum - 1);
    // Both orders are read ahead, since AssetFor asks the remote config anew at each load and may
    // choose either. A file that stands in both is still read once: the second call finds the read
    // under way.
    for (const LevelOrders::Order* files :
         {&levelFiles.loadGameLevels0, &levelFiles.loadGameLevels1}) {
        if (slot < files->size() && (*files)[slot]) (*files)[slot]->ReadAhead();
    }
}

// False means that no asset was found and the present level is left standing. True means only that
// the load has begun; the new nodes come after the next frame.
bool LevelSaveLoad::LoadLevel(std::int32_t levelNum) {
    std::shared_ptr<const GameLevel> asset = AssetFor(levelNum);
    if (!asset) return false;
    // The routine takes its own share of the asset, which keeps the records alive across the frame
    // it waits.
    StartRoutine(LoadLevelCoroutine(std::move(asset)));
    // The next level is read while this one is played, so its load does not wait for the file.
    ReadAhead(levelNum + 1);
    return true;
}

engine::Routine LevelSaveLoad::LoadLevelCoroutine(std::shared_ptr<const GameLevel> gameLevel) {
    if (engine::Node* container = GetLevelContainer()) {
        // Only children whose names begin with "Level" go; whatever else hangs under the container
        // outlives the load.
        for (const auto& child : container->children()) {
            if (child->name().starts_with("Level")) scene()->Destroy(child.get());
        }
    }
    // Destruction happens at the end of this frame, so the build never meets the old nodes.
    co_await engine::NextFrame{};
    BuildLevelObjects(*gameLevel);
}

// Records must list a parent before its children, since each node is attached as it is made from
// the nodes built so far.
void LevelSaveLoad::BuildLevelObjects(const GameLevel& gameLevel) {
    engine::FrameTimingScope timing("level build");
    const auto* prefabs = GetComponent<LoadPrefabs>();
    if (!prefabs) {
        engine::Debug::Log("LevelSaveLoad: no LoadPrefabs beside it; nothing is built");
        return;
    }
    const auto& records = gameLevel.levelObjectList;
    // Index = reference id; the raw pointers live only for this call.
    std::vector<engine::Node*> built;
    built.reserve(records.size() + 1);
    // The container takes index 0, so the first record lands at index 1, which is its reference
    // id.
    built.push_back(GetLevelContainer());

    std::int32_t sectionsSeen = 0;
    for (const LevelObjectInfo& record : records) {
        const engine::Template* tpl = prefabs->GetPrefabByType(record);
        if (!tpl) {
            // The null holds the place. Without it every later node would slip down by one, and
            // references to them would reach the wrong nodes.
            built.push_back(nullptr);
            continue;
        }
        engine::Node* node = tpl->Instantiate(*scene(), Entry(built, record.parentReferenceID));
        built.push_back(node);
        node->SetName(record.name);
        // Placed after it is attached to its parent, because records hold position and rotation in
        // world terms but scale as a local value.
        node->SetPosition(record.position);
        node->SetRotation(record.rotation);
        node->SetLocalScale(record.scale);
        node->SetTag(record.tagName);
        // Keeps a loaded board capturable: templates shared by kinds learn which one they are.
        if (auto* marker = node->GetComponent<SaveLevelObject>())
            marker->levelObjectType = record.levelObjectType;

        // A node that lacks the component for its kind is left as its template made it, with no
        // message, whereas the capture refuses such a node.
        switch (record.levelObjectType) {
            case LevelObjectType::bridge:
                if (auto* c = node->GetComponent<BridgeController>())
                    c->bridgeColor = record.interactiveColor;
                break;
            case LevelObjectType::interactiveSwitch:
                if (auto* c = node->GetComponent<SwitchController>())
                    c->switchColor = record.interactiveColor;
                break;
            case LevelObjectType::gate:
                if (auto* c = node->GetComponent<GateController>())
                    c->gateColor = record.interactiveColor;
                break;
            case LevelObjectType::paintCan:
                if (auto* c = node->GetComponent<PaintCanController>())
                    c->paintCanColor = record.interactiveColor;
                break;
            case LevelObjectType::coasterPath:
                if (auto* c = node->GetComponent<CoasterController>())
                    c->coasterPathType = record.coasterPathType;
                break;
            case LevelObjectType::section:
                if (auto* c = node->GetComponent<TerrainCreator>()) {
                    // Without seeds of its own every section would grow the same trees; one
                    // without gets seeds from its level and its place, the same every load.
                    c->terrainSeed = record.terrainSeed
                                         ? *record.terrainSeed
                                         : DerivedSeeds(gameLevel.levelNum, sectionsSeen);
                }
                // Counts sections that bring their own seeds too, so giving seeds to one section
                // does not change the trees of those after it.
                ++sectionsSeen;
                break;
            case LevelObjectType::topLevelContainer:
                // The start colour belongs to the player, not to the node just built.
                SetPlayerStartColor(record);
                break;
            case LevelObjectType::seagull:
                // Each gull of a flock starts flapping at its own moment, the same every load.
                if (auto* c = node->GetComponent<SeagullController>())
                    c->delayAnimTime = SeagullDelay(record.position);
                break;
            default:
                break;
        }
    }

    // The second pass, when every target exists: a switch with id 2 may move the node with id 9.
    // `built` has the container in front, hence records[i - 1].
    for (std::size_t i = 1; i < built.size(); ++i) {
        const LevelObjectInfo& record = records[i - 1];
        if (record.levelObjectType != LevelObjectType::interactiveSwitch || !built[i]) continue;
        if (auto* sw = built[i]->GetComponent<SwitchController>()) WireSwitch(*sw, record, built);
    }
}

// Each step of the lookup passes null on to the next, so a scene without the scripts node, the
// helper or the player simply keeps its colour.
void LevelSaveLoad::SetPlayerStartColor(const LevelObjectInfo& record) {
    GetRuntimeScripts();
    engine::Node* scripts = runtimeScripts.get();
    auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    engine::Node* player = helpers ? helpers->GetPlayerXform() : nullptr;
    if (auto* controller = player ? player->GetComponent<PlayerController>() : nullptr)
        controller->ChangePlayerColor(record.playerColor);
}

// Captures into memory only, over a slot that must already exist: with 20 slots, level 21 is
// refused and the list does not grow. True means that the slot now holds the new asset.
bool LevelSaveLoad::SaveLevel(engine::Node* levelContainer) {
    if (!levelContainer || levelNumberToSave < 1 ||
        static_cast<std::size_t>(levelNumberToSave) > loadGameLevels0.size()) {
        engine::Debug::Log("No level data found in level Transform");
        return false;
    }
    // Built aside and put in the slot whole, so a capture that stops leaves the old asset, and
    // a loader still building from the old asset keeps it intact.
    auto level = std::make_shared<GameLevel>();
    level->levelNum = levelNumberToSave;

    std::vector<SaveLevelObject*> markers;
    CollectMarkers(*levelContainer, markers);
    std::unordered_map<const engine::Node*, std::int32_t> ids;
    for (std::size_t j = 0; j < markers.size(); ++j) {
        // Numbered before it is recorded, so that its children, which come later, find the id on
        // their parent's marker.
        markers[j]->referenceID = static_cast<std::int32_t>(j + 1);
        ids.emplace(markers[j]->node(), markers[j]->referenceID);
        std::string error;
        // One bad node stops the whole capture. The markers reached so far keep their new ids.
        if (!level->AddLevelObjectInfo(*markers[j], &error)) {
            engine::Debug::Log("Level capture stopped: " + error);
            return false;
        }
    }

    // Switch references wait until here because `ids` must know every marker, also those listed
    // after the switch. Record i belongs to marker i, which holds as long as each successful
    // AddLevelObjectInfo appends exactly one record.
    for (std::size_t i = 0; i < markers.size(); ++i) {
        LevelObjectInfo& record = level->levelObjectList[i];
        if (record.levelObjectType != LevelObjectType::interactiveSwitch) continue;
        const auto* sw = markers[i]->node()->GetComponent<SwitchController>();
        if (!sw) continue;  // the capture construction has refused such a node already
        record.switchMoveReferences = References(sw->moveObjects, ids);
        CopyList(record.object0movePositions, sw->object0movePositions);
        CopyList(record.object1movePositions, sw->object1movePositions);
        CopyList(record.object2movePositions, sw->object2movePositions);
        CopyList(record.object3movePositions, sw->object3movePositions);
        record.switchRotReferences = References(sw->rotateObjects, ids);
        CopyList(record.object0rotAngles, sw->object0rotateAngles);
        CopyList(record.object1rotAngles, sw->object1rotateAngles);
        CopyList(record.object2rotAngles, sw->object2rotateAngles);
        CopyList(record.object3rotAngles, sw->object3rotateAngles);
    }

    // Only the first order's list is written, so AssetFor returns this capture when the chosen
    // order is not 1.
    loadGameLevels0[static_cast<std::size_t>(levelNumberToSave - 1)] = std::move(level);
    engine::Debug::Log("Level data saved");
    return true;
}
