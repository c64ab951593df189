/*
 * Pins down the order in which a scene calls its components' steps, from Awake to OnDestroy.
 * Recorder components append "name.Step" to the log returned by Calls(), which the tests compare
 * with an exact list after running frames. The cases change the scene between or during frames by
 * adding, moving, disabling and destroying things, and expect steps to follow the tree depth
 * first. Many clear the log after a warm-up frame, because Awake, OnEnable and Start would
 * otherwise show up among the updates.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "support/Recorder.h"

using namespace engine;
using testing_support::Calls;
using testing_support::Recorder;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class LifecycleTest : public ::testing::Test {
  protected:
    // The log is reached through a free function and not owned by the fixture, so entries from an
    // earlier test would spoil the exact comparisons.
    void SetUp() override { Calls().clear(); }
    Scene scene;
};

// Runs a callback from its Update once, in the first frame it is updated.
class OnFirstUpdate : public Component {
  public:
    explicit OnFirstUpdate(std::function<void()> f) : f_(std::move(f)) {}
    void Update() override {
        // The exchange empties f_ before the callback runs, so later updates find nothing to call.
        if (f_) std::exchange(f_, nullptr)();
    }

  private:
    std::function<void()> f_;
};

}  // namespace

TEST_F(LifecycleTest, StartComesBeforeTheFirstUpdateAndLateUpdateAfterIt) {
    scene.CreateNode("a")->AddComponent<Recorder>("a");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    scene.RunFrame(kDt);
    scene.RunFrame(kDt);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                                 "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentCreatedMidFrameStartsAtTheNextFrame) {
    Node* host = scene.CreateNode("host");
    // The callback runs inside host's Update, in the middle of the frame. Awake and OnEnable come
    // at once from AddComponent, while Start and both updates wait for the next frame.
    host->AddComponent<OnFirstUpdate>(
        [&] { scene.CreateNode("late")->AddComponent<Recorder>("late"); });
    scene.RunFrame(kDt);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    Calls().clear();
    scene.RunFrame(kDt);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, StartsWhetherTheStepIsItsOwnOrInheritedAndOnlyStepsThatExistRun) {
    // Start only, inherited from a base that is not the component itself; and no steps at all.
    struct StartsOnly : Component {
        void Start() override { Calls().push_back("base.Start"); }
    };
    struct Derived : StartsOnly {};
    struct NoSteps : Component {
        void Awake() override { Calls().push_back("none.Awake"); }
        void OnDisable() override { Calls().push_back("none.OnDisable"); }
    };
    Node* n = scene.CreateNode("n");
    n->AddComponent<Derived>();
    auto* none = n->AddComponent<NoSteps>();
    scene.RunFrame(kDt);
    // Derived was added first, yet none.Awake leads: it is logged during AddComponent, whereas
    // base.Start waits for the frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"none.Awake", "base.Start"}));
    EXPECT_TRUE(none->isActiveAndEnabled());
    n->SetActive(false);
    EXPECT_EQ(Calls().back(), "none.OnDisable");
}

TEST_F(LifecycleTest, UpdatesRunInSceneOrderDepthFirst) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    // Components are added in the order a1, b, a, so the expected a, a1, b can come only from the
    // tree: a node before its children, then the next root.
    scene.CreateNode("a1", a)->AddComponent<Recorder>("a1");
    b->AddComponent<Recorder>("b");
    a->AddComponent<Recorder>("a");
    scene.RunFrame(kDt);
    Calls().clear();
    scene.RunFrame(kDt);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Update", "a1.Update", "b.Update",
                                                 "a.LateUpdate", "a1.LateUpdate", "b.LateUpdate"}));
}

// The step lists skip subtrees without steps; moving or destroying a subtree that has some
// must still give the depth-first order of the scene as it now stands.
TEST_F(LifecycleTest, StepOrderFollowsMovesAndDestructionOfDeepSubtrees) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    Node* deep = scene.CreateNode("x", scene.CreateNode("plain", a));
    deep->AddComponent<Recorder>("deep");
    b->AddComponent<Recorder>("b");
    scene.CreateNode("more plain", b);
    auto updates = [&] {
        Calls().clear();
        scene.RunFrame(kDt);
        std::vector<std::string> u;
        // The dot in the suffix keeps LateUpdate entries out.
        for (const auto& c : Calls())
            if (c.ends_with(".Update")) u.push_back(c);
        return u;
    };
    updates();
    EXPECT_EQ(updates(), (std::vector<std::string>{"deep.Update", "b.Update"}));
    // This moves "plain" with deep inside it. A node's own steps come before those of its
    // children, so b now leads.
    deep->parent()->SetParent(b);
    EXPECT_EQ(updates(), (std::vector<std::string>{"b.Update", "deep.Update"}));
    // Only "more plain" is overtaken here, and it has no steps, so the order of updates stays.
    deep->parent()->SetSiblingIndex(0);
    scene.CreateNode("late plain", a);  // no steps: changes nothing
    EXPECT_EQ(updates(), (std::vector<std::string>{"b.Update", "deep.Update"}));
    // Deep now sits below b, so this one call takes away both recorders.
    scene.Destroy(b);
    updates();
    EXPECT_TRUE(updates().empty());
}

// Destroyed components and subtrees leave the step lists with everyone else in order, in
// both steps, whether or not the lists were about to be rebuilt; what comes later still
// lands in scene order.
TEST_F(LifecycleTest, DestroyedStepsLeaveTheRestInOrder) {
    Node* a = scene.CreateNode("a");
    a->AddComponent<Recorder>("a");
    Recorder* b = scene.CreateNode("b")->AddComponent<Recorder>("b");
    Node* c = scene.CreateNode("c");
    scene.CreateNode("c1", c)->AddComponent<Recorder>("c1");
    c->AddComponent<Recorder>("c");
    Node* d = scene.CreateNode("d");
    d->AddComponent<Recorder>("d");
    Recorder* d2 = d->AddComponent<Recorder>("d2");
    auto steps = [&] {
        Calls().clear();
        scene.RunFrame(kDt);
        std::vector<std::string> out;
        // Without a dot the suffix matches Update and LateUpdate alike, so both lists are checked.
        for (const auto& call : Calls())
            if (call.ends_with("Update")) out.push_back(call);
        return out;
    };
    steps();
    // The first call removes just a component and leaves its node; the second removes a whole
    // subtree, c1 included.
    scene.Destroy(b);
    scene.Destroy(c);
    steps();
    EXPECT_EQ(steps(), (std::vector<std::string>{"a.Update", "d.Update", "d2.Update",
                                                 "a.LateUpdate", "d.LateUpdate", "d2.LateUpdate"}));
    // Added and destroyed in one frame: the rebuild the addition asks for has the last word.
    scene.CreateNode("b again", a)->AddComponent<Recorder>("b2");
    scene.Destroy(d2);
    steps();
    // b2 was created last but hangs under a, so it runs between a and d.
    EXPECT_EQ(steps(), (std::vector<std::string>{"a.Update", "b2.Update", "d.Update",
                                                 "a.LateUpdate", "b2.LateUpdate", "d.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveNodeWakesItsComponentsWhenFirstActivated) {
    Node* n = scene.CreateNode("n");
    // The node must be inactive before the component is added, otherwise Awake and OnEnable would
    // run at once.
    n->SetActive(false);
    n->AddComponent<Recorder>("r");
    scene.RunFrame(kDt);
    EXPECT_TRUE(Calls().empty());
    n->SetActive(true);
    scene.RunFrame(kDt);
    n->SetActive(false);
    scene.RunFrame(kDt);
    // The last frame adds nothing after r.OnDisable, as the node is inactive again by then.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                                 "r.LateUpdate", "r.OnDisable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoSteps) {
    auto* r = scene.CreateNode("n")->AddComponent<Recorder>("r");
    // Disabling comes after AddComponent has already enabled the component, hence the OnEnable and
    // OnDisable pair, but before any frame, hence no Start.
    r->SetEnabled(false);
    scene.RunFrame(kDt);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, ChildOfInactiveParentIsInactiveInHierarchy) {
    Node* p = scene.CreateNode("p");
    Node* c = scene.CreateNode("c", p);
    p->SetActive(false);
    // activeSelf is the node's own flag and ignores the parent; activeInHierarchy also needs the
    // ancestors to be active.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    c->SetParent(nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
}

TEST_F(LifecycleTest, DestroyedNodeGetsNoMoreStepsAndGoesAtTheEndOfTheFrame) {
    Node* n = scene.CreateNode("n");
    n->AddComponent<Recorder>("r");
    scene.CreateNode("killer")->AddComponent<OnFirstUpdate>([&] { scene.Destroy(n); });
    Calls().clear();
    scene.RunFrame(kDt);
    // r's Update ran before the killer's (scene order); its LateUpdate did not.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"r.Start", "r.Update", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(scene.FindRoot("n"), nullptr);
}

TEST_F(LifecycleTest, TemplateComponentsSeeTheWholeTreeAtCreation) {
    struct LooksForChild : Component {
        bool sawChild = false;
        void Awake() override { sawChild = node()->Find("Meshes/Body") != nullptr; }
    };
    auto tpl = MakeTemplate("thing", [](Node& root) {
        // The component is added before its children exist, so it sees them only if Awake is held
        // back until the whole tree has been built.
        root.AddComponent<LooksForChild>();
        Node* meshes = root.scene()->CreateNode("Meshes", &root);
        root.scene()->CreateNode("Body", meshes);
        root.SetLocalPosition({1, 2, 3});
    });
    Node* parent = scene.CreateNode("parent");
    parent->SetLocalPosition({10, 0, 0});
    Node* made = tpl->Instantiate(scene, parent);
    EXPECT_TRUE(made->GetComponent<LooksForChild>()->sawChild);
    EXPECT_EQ(made->parent(), parent);
    EXPECT_EQ(made->localPosition(), glm::vec3(1, 2, 3));
    // The parent is neither turned nor scaled, so the positions simply add up: 10 + 1 = 11 along
    // x.
    EXPECT_EQ(made->position(), glm::vec3(11, 2, 3));
}
