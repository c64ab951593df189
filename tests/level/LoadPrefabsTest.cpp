/*
 * Checks which template LoadPrefabs::GetPrefabByType picks for a level object record. The fixture
 * gives each listed field a template that carries the field's own name, so the name of the
 * returned template tells which field was chosen. One test runs a table of kinds and shapes
 * through that lookup, and the other clears two fields to see that a missing template comes back
 * as null.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "level/LoadPrefabs.h"

namespace {

// The order of the members matters: prefabs is initialised from scene, and both are ready before
// the constructor body calls Fields().
struct Fixture {
    engine::Scene scene;
    LoadPrefabs* prefabs = scene.CreateNode("SaveLoadLevels")->AddComponent<LoadPrefabs>();

    // Every field gets its own template, named after the field.
    Fixture() {
        // The pairs are copies, but each holds the address of a member, so the assignment writes
        // into the component itself.
        for (auto [field, name] : Fields())
            *field = engine::MakeTemplate(name, nullptr);
    }
    // A field left out of this list gets no template from the fixture, and the tests then cannot
    // tell it by name.
    std::vector<std::pair<engine::TemplateRef*, const char*>> Fields() {
        LoadPrefabs& p = *prefabs;
        return {{&p.container, "container"},
                {&p.walkTile, "walkTile"},
                {&p.grassTile, "grassTile"},
                {&p.bridge, "bridge"},
                {&p.cornerBridge, "cornerBridge"},
                {&p.bridgeStraight3, "bridgeStraight3"},
                {&p.interactiveSwitch, "interactiveSwitch"},
                {&p.gate, "gate"},
                {&p.paintCan, "paintCan"},
                {&p.package, "package"},
                {&p.section, "section"},
                {&p.endLevel, "endLevel"},
                {&p.coasterPathSCurve0, "coasterPathSCurve0"},
                {&p.coasterPathSCurve1, "coasterPathSCurve1"},
                {&p.coasterPathLoop0, "coasterPathLoop0"},
                {&p.coasterPathCorksScrew0, "coasterPathCorksScrew0"},
                {&p.coasterPathWallClimb0, "coasterPathWallClimb0"},
                {&p.coasterPathCircle0, "coasterPathCircle0"},
                {&p.coasterPathWhoops0, "coasterPathWhoops0"},
                {&p.coasterPathCorksScrew1, "coasterPathCorksScrew1"}};
    }
    // The shapes come in as plain integers so that a case can pass values without a template, such
    // as -1. A null result becomes the text "none", which lets a failed lookup sit in the same
    // table as the others.
    std::string Chosen(LevelObjectType type, std::int32_t bridgeType = 0,
                       std::int32_t coaster = 0) {
        LevelObjectInfo r;
        r.levelObjectType = type;
        r.bridgeType = static_cast<BridgeType>(bridgeType);
        r.coasterPathType = static_cast<CoasterPathType>(coaster);
        const engine::Template* t = prefabs->GetPrefabByType(r);
        return t ? t->name() : "none";
    }
};

using T = LevelObjectType;

}  // namespace

TEST(LoadPrefabs, ChoosesTheTemplateByKindAndShape) {
    Fixture f;
    struct Case {
        LevelObjectType type;
        std::int32_t bridgeType, coasterPathType;
        const char* expected;
    };
    // Some rows set a shape that belongs to another kind, and it must be ignored: walkTile with
    // bridge shape 2 and coaster shape 5 is still walkTile, and coasterPath with bridge shape 2
    // still goes by its coaster shape 0.
    const Case cases[] = {
        {T::container, 0, 0, "container"},
        {T::topLevelContainer, 0, 0, "container"},
        {T::walkTile, 2, 5, "walkTile"},
        {T::grassTile, 0, 0, "grassTile"},
        {T::bridge, 0, 3, "bridge"},
        {T::bridge, 1, 0, "cornerBridge"},
        {T::bridge, 2, 0, "bridgeStraight3"},
        {T::bridge, 3, 0, "none"},
        {T::bridge, -1, 0, "none"},
        {T::interactiveSwitch, 0, 0, "interactiveSwitch"},
        {T::gate, 0, 0, "gate"},
        {T::paintCan, 0, 0, "paintCan"},
        {T::coasterPath, 2, 0, "coasterPathSCurve0"},
        {T::coasterPath, 0, 1, "coasterPathSCurve1"},
        {T::coasterPath, 0, 2, "coasterPathLoop0"},
        {T::coasterPath, 0, 3, "coasterPathCorksScrew0"},
        {T::coasterPath, 0, 4, "coasterPathWallClimb0"},
        {T::coasterPath, 0, 5, "coasterPathCircle0"},
        {T::coasterPath, 0, 6, "coasterPathWhoops0"},
        {T::coasterPath, 0, 7, "coasterPathCorksScrew1"},
        {T::coasterPath, 0, 8, "none"},
        {T::section, 0, 0, "section"},
        {T::package, 0, 0, "package"},
        {T::endLevel, 0, 0, "endLevel"},
        {static_cast<T>(12), 0, 0, "none"},
        {static_cast<T>(-1), 0, 0, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Chosen(c.type, c.bridgeType, c.coasterPathType), c.expected)
            << "kind " << static_cast<int>(c.type) << " bridge " << c.bridgeType << " coaster "
            << c.coasterPathType;
}

// Both records are valid ones, so "none" can come only from the emptied field. The lookup must not
// fall back to a neighbour, and paintCan shows that the other fields still answer.
TEST(LoadPrefabs, AnEmptyFieldGivesNone) {
    Fixture f;
    f.prefabs->gate.reset();
    f.prefabs->coasterPathLoop0.reset();
    EXPECT_EQ(f.Chosen(T::gate), "none");
    EXPECT_EQ(f.Chosen(T::coasterPath, 0, 2), "none");
    EXPECT_EQ(f.Chosen(T::paintCan), "paintCan");
}
