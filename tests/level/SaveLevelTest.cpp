/*
 * Takes levels through capture and loading. Nodes are placed by hand in one LevelScene, SaveLevel
 * turns the marked ones into a flat list of records in a slot of loadGameLevels0, and a second
 * LevelScene loads the same asset and rebuilds the nodes from it. The loader's levelNumberToSave
 * picks the slot, number minus one, and has to be set before SaveLevel is called. The later tests
 * cover unmarked parents, inactive nodes, a slot that is already filled, and captures that fail
 * and must leave their slot alone.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/math/Euler.h"
#include "level/CoasterController.h"
#include "level/SaveLevelObject.h"
#include "level/TopLevelData.h"
#include "objects/BridgeController.h"
#include "objects/GateController.h"
#include "objects/PaintCanController.h"
#include "objects/SeagullController.h"
#include "objects/SwitchController.h"
#include "player/PlayerController.h"
#include "support/LevelScene.h"
#include "terrain/TerrainCreator.h"

using engine::Node;
using testing_support::LevelScene;
using testing_support::Share;

namespace {

// What an author does by hand: nodes made from the loader's templates under the level
// container, placed and set up in the scene.
struct HandBuilt {
    LevelScene& s;

    // The pose is given in world terms, not relative to the parent: WalkTileA gets the same {0, 0,
    // 2} as its parent PieceA and so lies right on it. The rotation is set even when yaw is left
    // at 0, so a tile under a turned piece does not take over the piece's turn.
    Node* Make(const char* prefab, Node* parent, const std::string& name, glm::vec3 position,
               float yaw = 0.0f) {
        Node* n = s.prefabs.Get(prefab)->Instantiate(s.scene, parent);
        n->SetName(name);
        n->SetPosition(position);
        n->SetRotation(engine::math::YawRotation(yaw));
        return n;
    }
};

// Every kind of level object: a top-level container, two sections, tiles, grass, the three
// bridge shapes, a switch that moves one piece and turns another, a gate, a paint can, a
// package, a coaster piece, scenery and the end piece.
Node* BuildEveryKind(LevelScene& s) {
    // The order of the calls is part of the test, because records are read by index later. It
    // gives Level7 0, Section0 1, two tiles 2 and 3, PieceA 4 with its tile 5, PieceB 6 with its
    // tile 7, Switch 8, and so on to EndLevel at 20. A node put in between shifts the indices and
    // ids after it.
    HandBuilt h{s};
    Node* top = h.Make("container", s.level, "Level7", {0, 0, 0});
    // The same container template serves as the top level and as a movable piece, so the marker
    // has to be told that this one is the top level.
    top->GetComponent<SaveLevelObject>()->levelObjectType = LevelObjectType::topLevelContainer;
    top->GetComponent<TopLevelData>()->playerColor = InteractiveColors::purple;
    Node* section = h.Make("section", top, "Section0", {0, 0, 0});
    section->GetComponent<TerrainCreator>()->terrainSeed = {7, 8, 9};
    h.Make("walkTile", section, "WalkTile0_0", {0, 0, 0});
    h.Make("grassTile", section, "GrassTile1_0", {1, 0, 0});
    Node* moving = h.Make("container", section, "PieceA", {0, 0, 2});
    h.Make("walkTile", moving, "WalkTileA", {0, 0, 2});
    Node* turning = h.Make("container", section, "PieceB", {2, 0, 3}, 90.0f);
    h.Make("walkTile", turning, "WalkTileB", {2, 0, 3});
    Node* sw = h.Make("interactiveSwitch", section, "Switch", {0, 0, 1});
    auto* swc = sw->GetComponent<SwitchController>();
    swc->switchColor = InteractiveColors::yellow;
    // The two link lists differ in length and in which slot is filled: slot 0 of three here, slot
    // 1 of four below. A capture that packed the filled slots together, or cut off the empty ones,
    // would be noticed.
    swc->moveObjects = {engine::Handle<Node>(moving), {}, {}};
    // The first entry is the piece's own starting position, as the first angle below is PieceB's
    // starting turn of 90.
    swc->object0movePositions = {{0, 0, 2}, {0, 0, 4}, {1, 0, 4}};
    swc->rotateObjects = {{}, engine::Handle<Node>(turning), {}, {}};
    swc->object1rotateAngles = {90.0f, 180.0f};
    h.Make("gate", section, "Gate", {0, 0, 5}, 90.0f)->GetComponent<GateController>()->gateColor =
        InteractiveColors::red;
    h.Make("paintCan", section, "Can", {0, 0, 6})
        ->GetComponent<PaintCanController>()
        ->paintCanColor = InteractiveColors::blue;
    h.Make("package", section, "Package", {0, 0, 7});
    h.Make("bridge", section, "Bridge", {3, 0, 0})->GetComponent<BridgeController>()->bridgeColor =
        InteractiveColors::blue;
    h.Make("cornerBridge", section, "Corner", {4, 0, 0}, 180.0f);
    h.Make("bridgeStraight3", section, "Straight", {5, 0, 0});
    Node* coaster = h.Make("coasterPathLoop0", section, "Coaster", {0, 0, 8});
    coaster->GetComponent<CoasterController>()->coasterPathType = CoasterPathType::loop0;
    Node* next = h.Make("section", top, "Section1", {0, 0, 15});
    next->GetComponent<TerrainCreator>()->terrainSeed = {1, 2, 3};
    h.Make("waterTile", next, "Water", {-1, 0, 15});
    h.Make("seagull", next, "Gull", {1, 0.3f, 15}, 45.0f);
    h.Make("windmill", next, "Mill", {2, 0.1f, 16});
    h.Make("endLevel", top, "EndLevel", {0, 0, 20});
    return top;
}

// Nodes of two scenes can't be compared by address, so the chain of names from the root down
// stands in for identity. Two boards match only if the nodes above them have the same names too.
std::string Path(const Node* n) {
    std::string p = n->name();
    for (const Node* a = n->parent(); a; a = a->parent())
        p = a->name() + "/" + p;
    return p;
}

// The marked nodes of a subtree with what the capture keeps of them, in pre-order.
struct Seen {
    std::string path, tag;
    glm::vec3 position, scale;
    glm::quat rotation;
};

void Collect(const Node* n, std::vector<Seen>& out) {
    // An unmarked node adds no entry, but the walk still goes on into its children.
    if (n->GetComponent<SaveLevelObject>())
        out.push_back({Path(n), n->tag(), n->position(), n->localScale(), n->rotation()});
    for (const auto& c : n->children())
        Collect(c.get(), out);
}

// Pairs the two lists by index, so the children must come in the same order on both boards as well
// as being equal.
void ExpectSameBoards(const Node* a, const Node* b) {
    std::vector<Seen> sa, sb;
    Collect(a, sa);
    Collect(b, sb);
    // A failed ASSERT leaves only this helper, which keeps the loop from reading past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(sa.size(), sb.size());
    for (std::size_t i = 0; i < sa.size(); ++i) {
        SCOPED_TRACE(sa[i].path);
        EXPECT_EQ(sa[i].path, sb[i].path);
        EXPECT_EQ(sa[i].tag, sb[i].tag);
        EXPECT_LT(glm::distance(sa[i].position, sb[i].position), 1e-5f);
        EXPECT_LT(glm::distance(sa[i].scale, sb[i].scale), 1e-5f);
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is held against 1.
        EXPECT_GT(std::abs(glm::dot(sa[i].rotation, sb[i].rotation)), 1.0f - 1e-5f);
    }
}

// Returns the first match in pre-order, so a parent wins over a node of the same name below it.
// The result is null when there is no match.
Node* Find(Node* root, const std::string& name) {
    if (root->name() == name) return root;
    for (const auto& c : root->children())
        if (Node* f = Find(c.get(), name)) return f;
    return nullptr;
}

}  // namespace

TEST(SaveLevel, CaptureThenLoadGivesBackTheBoardWithItsSettingsAndSwitchLinks) {
    LevelScene author;
    Node* built = BuildEveryKind(author);
    author.loader->levelNumberToSave = 3;
    engine::Debug::Capture log;
    ASSERT_TRUE(author.loader->SaveLevel(author.level));
    EXPECT_TRUE(log.Contains("Level data saved"));
    const auto asset = author.loader->loadGameLevels0[2];
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->levelNum, 3);

    // Records in pre-order, ids = position + 1, parents by id; the player is unmarked.
    const auto& list = asset->levelObjectList;
    // An ASSERT, since the checks below index the list as far as 19.
    ASSERT_EQ(list.size(), 21u);
    EXPECT_EQ(list[0].name, "Level7");
    EXPECT_EQ(list[0].parentReferenceID, 0);
    EXPECT_EQ(list[0].playerColor, InteractiveColors::purple);
    // Level7 has id 1 and is the parent of Section0, which has id 2 and is the parent of
    // WalkTile0_0. Level7 itself has no recorded parent and keeps 0.
    EXPECT_EQ(list[1].parentReferenceID, 1);
    EXPECT_EQ(list[2].parentReferenceID, 2);
    EXPECT_FALSE(list[2].terrainSeed);
    EXPECT_EQ(list[1].terrainSeed, (std::vector<std::int32_t>{7, 8, 9}));
    // The links are record ids: PieceA at index 4 becomes 5, and PieceB, pushed back by PieceA's
    // own tile, sits at index 6 and becomes 7.
    const LevelObjectInfo& sw = list[8];
    ASSERT_EQ(sw.name, "Switch");
    // The move array as long as the switch's slots, the turn array too; unfilled slots 0.
    EXPECT_EQ(sw.switchMoveReferences, (std::vector<std::int32_t>{5, 0, 0}));
    EXPECT_EQ(sw.switchRotReferences, (std::vector<std::int32_t>{0, 7, 0, 0}));
    EXPECT_EQ(sw.object0movePositions.size(), 3u);
    EXPECT_EQ(sw.object1rotAngles, (std::vector<float>{90.0f, 180.0f}));
    // A tile's reference id is taken before its children's records are made.
    EXPECT_EQ(Find(built, "PieceA")->GetComponent<SaveLevelObject>()->referenceID, 5);

    LevelScene player;
    // The asset was saved as level 3 but goes into the first slot here, and asking for level 1
    // loads it: loading goes by the slot, not by the asset's levelNum.
    player.loader->loadGameLevels0[0] = asset;
    ASSERT_TRUE(player.LoadInFrame(1));
    player.Frames(2);
    Node* loaded = player.TopLevel();
    ASSERT_TRUE(loaded);
    ExpectSameBoards(built, loaded);

    // The colour was set on the top container's TopLevelData, was stored in record 0, and reaches
    // the player's controller on loading.
    EXPECT_EQ(player.player->GetComponent<PlayerController>()->playerColor,
              InteractiveColors::purple);
    auto* lsw = Find(loaded, "Switch")->GetComponent<SwitchController>();
    EXPECT_EQ(lsw->switchColor, InteractiveColors::yellow);
    ASSERT_EQ(lsw->moveObjects.size(), 3u);
    // The stored ids must turn back into handles on the nodes of this scene, in the slots they
    // came from.
    EXPECT_EQ(lsw->moveObjects[0].get(), Find(loaded, "PieceA"));
    EXPECT_EQ(lsw->rotateObjects[1].get(), Find(loaded, "PieceB"));
    EXPECT_FALSE(lsw->rotateObjects[0].get());
    EXPECT_EQ(lsw->object0movePositions[2], glm::vec3(1, 0, 4));
    EXPECT_EQ(Find(loaded, "Gate")->GetComponent<GateController>()->gateColor,
              InteractiveColors::red);
    EXPECT_EQ(Find(loaded, "Can")->GetComponent<PaintCanController>()->paintCanColor,
              InteractiveColors::blue);
    EXPECT_EQ(Find(loaded, "Bridge")->GetComponent<BridgeController>()->bridgeColor,
              InteractiveColors::blue);
    EXPECT_EQ(Find(loaded, "Straight")->GetComponent<BridgeController>()->bridgeType,
              BridgeType::straight3);
    EXPECT_EQ(Find(loaded, "Coaster")->GetComponent<CoasterController>()->coasterPathType,
              CoasterPathType::loop0);
    EXPECT_EQ(Find(loaded, "Section1")->GetComponent<TerrainCreator>()->terrainSeed,
              (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(list[17].levelObjectType, LevelObjectType::waterTile);
    EXPECT_EQ(list[18].levelObjectType, LevelObjectType::seagull);
    EXPECT_EQ(list[19].levelObjectType, LevelObjectType::windmill);
    EXPECT_GT(Find(loaded, "Gull")->GetComponent<SeagullController>()->delayAnimTime, 0.0f);

    // Capturing the loaded board again gives the same records, switch links included.
    player.loader->levelNumberToSave = 1;
    player.TopLevel()->GetComponent<TopLevelData>()->playerColor = InteractiveColors::purple;
    // This capture writes to slot 0, where the first asset was put. The local asset still holds
    // that one, so list stays valid for the comparison.
    ASSERT_TRUE(player.loader->SaveLevel(player.level));
    EXPECT_EQ(player.loader->loadGameLevels0[0]->levelObjectList.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const LevelObjectInfo& again = player.loader->loadGameLevels0[0]->levelObjectList[i];
        EXPECT_EQ(again.name, list[i].name);
        EXPECT_EQ(again.parentReferenceID, list[i].parentReferenceID);
        EXPECT_EQ(again.switchMoveReferences, list[i].switchMoveReferences);
        EXPECT_EQ(again.switchRotReferences, list[i].switchRotReferences);
        EXPECT_EQ(again.interactiveColor, list[i].interactiveColor);
    }
}

TEST(SaveLevel, AMarkedNodeUnderAnUnmarkedParentLoadsUnderTheContainerAtItsWorldPose) {
    LevelScene author;
    HandBuilt h{author};
    Node* top = h.Make("container", author.level, "Level1", {0, 0, 0});
    top->GetComponent<SaveLevelObject>()->levelObjectType = LevelObjectType::topLevelContainer;
    Node* holder = author.scene.CreateNode("Holder", top);  // no marker
    holder->SetPosition({3, 1, 2});
    holder->SetRotation(engine::math::YawRotation(90.0f));
    Node* tile = author.prefabs.Get("walkTile")->Instantiate(author.scene, holder);
    tile->SetName("Loose");
    // Under a holder that is moved and turned a quarter, one unit along local x becomes one unit
    // along world z. The local and the world pose therefore differ, and a loader that mixed them
    // up would put the tile elsewhere.
    tile->SetLocalPosition({1, 0, 0});
    const glm::vec3 world = tile->position();
    const glm::quat turn = tile->rotation();
    // Inactive nodes and what lies below them are left out, and a switch link to one is 0.
    Node* hidden = h.Make("walkTile", top, "Hidden", {9, 0, 9});
    Node* sw = h.Make("interactiveSwitch", top, "Switch", {0, 0, 0});
    sw->GetComponent<SwitchController>()->moveObjects = {
        engine::Handle<Node>(hidden), engine::Handle<Node>(tile), {}, {}};
    // Switched off only after the switch was linked to it, so the link still names an existing
    // node, but one that gets no record.
    hidden->SetActive(false);

    author.loader->levelNumberToSave = 1;
    ASSERT_TRUE(author.loader->SaveLevel(author.level));
    const auto& list = author.loader->loadGameLevels0[0]->levelObjectList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].name, "Loose");
    // The parent id is 0 and not 1, although Level1 is further up: only the direct parent counts,
    // and Holder has no record. That is why the loaded tile is looked for under player.level
    // below.
    EXPECT_EQ(list[1].parentReferenceID, 0);
    // The ids are Level1 1, Loose 2 and Switch 3; Hidden uses none up. The link to Hidden becomes
    // 0 and keeps its slot, so the link to Loose stays second.
    EXPECT_EQ(list[2].switchMoveReferences, (std::vector<std::int32_t>{0, 2, 0, 0}));

    LevelScene player;
    player.loader->loadGameLevels0[0] = author.loader->loadGameLevels0[0];
    ASSERT_TRUE(player.LoadInFrame(1));
    player.Frames(1);
    Node* loose = player.level->FindChild("Loose");
    ASSERT_TRUE(loose);
    EXPECT_LT(glm::distance(loose->position(), world), 1e-5f);
    EXPECT_GT(std::abs(glm::dot(loose->rotation(), turn)), 1.0f - 1e-5f);
}

TEST(SaveLevel, ASlotThatHeldALongerLevelKeepsNothingOfIt) {
    LevelScene author;
    GameLevel longer;
    longer.levelNum = 2;
    // Forty blank records would show through if the capture wrote over the old list instead of
    // replacing it. Just the container and its one tile may remain.
    longer.levelObjectList.resize(40);
    author.loader->loadGameLevels0[1] = Share(longer);
    HandBuilt h{author};
    Node* top = h.Make("container", author.level, "Level2", {0, 0, 0});
    top->GetComponent<SaveLevelObject>()->levelObjectType = LevelObjectType::topLevelContainer;
    h.Make("walkTile", top, "Only", {0, 0, 0});
    author.loader->levelNumberToSave = 2;
    ASSERT_TRUE(author.loader->SaveLevel(author.level));
    const auto& slot = author.loader->loadGameLevels0[1];
    EXPECT_EQ(slot->levelNum, 2);
    ASSERT_EQ(slot->levelObjectList.size(), 2u);
    EXPECT_EQ(slot->levelObjectList[1].name, "Only");
}

TEST(SaveLevel, NoContainerALevelPastTheOrderOrAMissingComponentChangesNothing) {
    LevelScene author;
    const auto before = Share(GameLevel{5, {}});
    author.loader->loadGameLevels0[0] = before;
    engine::Debug::Capture log;
    // A valid level number, so the refusal below is down to the null container alone. The next
    // call turns this round, with a real container and the number 17.
    author.loader->levelNumberToSave = 1;
    EXPECT_FALSE(author.loader->SaveLevel(nullptr));
    author.loader->levelNumberToSave = 17;
    EXPECT_FALSE(author.loader->SaveLevel(author.level));
    EXPECT_EQ(log.Count("No level data found in level Transform"), 2u);

    // A gate marker on a node without a gate controller is an authoring error.
    Node* bad = author.scene.CreateNode("LevelBad", author.level);
    bad->AddComponent<SaveLevelObject>()->levelObjectType = LevelObjectType::gate;
    // Back to a valid number, so that the gate without its controller is the sole reason for the
    // refusal.
    author.loader->levelNumberToSave = 1;
    EXPECT_FALSE(author.loader->SaveLevel(author.level));
    EXPECT_TRUE(log.Contains("GateController"));
    EXPECT_FALSE(log.Contains("Level data saved"));
    // Compares the asset handles, so the slot must still hold the very asset put there at the
    // start.
    EXPECT_EQ(author.loader->loadGameLevels0[0], before);
}
