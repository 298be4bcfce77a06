// Order of creation, first-frame, per-frame and destruction steps.
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

// Shared by the behaviours below, which append as their steps run. It outlives each test, so SetUp
// has to empty it.
std::vector<std::string> journal;

// Writes a line to the journal for each lifecycle step, so a test can compare the whole order at
// once.
class Recorder : public BehaviourOf<Recorder> {
public:
    std::string id;
    // Awake runs inside AddComponent, before the caller can set id, so it logs the object's name
    // where the later steps log id.
    void Awake() override { journal.push_back(gameObject().name + ".Awake"); }
    void Start() override {
        journal.push_back(id + ".Start");
        if (spawnChildOnStart) {
            auto& o = engine().CreateObject(id + "-child");
            o.AddComponent<Recorder>().id = id + "c";
        }
    }
    void Update() override { journal.push_back(id + ".Update"); }
    void LateUpdate() override { journal.push_back(id + ".Late"); }
    void OnDestroy() override { journal.push_back(id + ".Destroy"); }
    bool spawnChildOnStart = false;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        engine.log.SetEcho(false);
    }
    // Names the object and the component alike, so "a" gives "a.Awake" from the object and
    // "a.Start" from the component. With a parent that is hidden, Awake is not logged here but
    // when the parent is shown.
    Recorder& Make(const std::string& id, GameObject* parent = nullptr) {
        auto& o = engine.CreateObject(id, parent);
        auto& r = o.AddComponent<Recorder>();
        r.id = id;
        return r;
    }
    Engine engine;
};

// Both Awake lines appear before any frame has run. Within the frame the steps go phase by phase,
// not object by object: both starts, then both updates, then both late updates.
TEST_F(LifecycleTest, AwakeAtOnceStartsBeforeAnyUpdateInCreationOrder) {
    Make("a");
    Make("b");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "b.Awake"}));
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "b.Awake", "a.Start", "b.Start", "a.Update", "b.Update",
                                                 "a.Late", "b.Late"}));
}

// An object made in the middle of the update phase wakes at once but sits out the rest of that
// frame, its LateUpdate included. Start, Update and LateUpdate all follow in the next frame.
TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    class Spawner : public BehaviourOf<Spawner> {
    public:
        void Update() override {
            // Spawns once; a second spawn in the next frame would add another "late.Awake" to the
            // expected journal.
            if (done) return;
            done = true;
            auto& o = engine().CreateObject("late");
            o.AddComponent<Recorder>().id = "late";
        }
        bool done = false;
    };
    engine.CreateObject("s").AddComponent<Spawner>();
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake"}));
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.Start", "late.Update", "late.Late"}));
}

// Mixes classes that override Update, LateUpdate or both, so each phase has a different set of
// takers. Each phase must still list its own in creation order, as in a, c, d, f for the late one.
TEST_F(LifecycleTest, EachStepKeepsCreationOrderAcrossClassesThatDeclareOnlySomeSteps) {
    class UpdateOnly : public BehaviourOf<UpdateOnly> {
    public:
        void Update() override { journal.push_back(gameObject().name + ".Update"); }
    };
    class LateOnly : public BehaviourOf<LateOnly> {
    public:
        void LateUpdate() override { journal.push_back(gameObject().name + ".Late"); }
    };
    Make("a");
    auto& b = engine.CreateObject("b");
    b.AddComponent<UpdateOnly>();
    engine.CreateObject("c").AddComponent<LateOnly>();
    Make("d");
    engine.Frame();
    journal.clear();
    engine.Destroy(b);
    // This frame carries out the removal of b. The objects e and f are made after it, so they must
    // come last and not in the place b left.
    engine.Frame();
    engine.CreateObject("e").AddComponent<UpdateOnly>();
    engine.CreateObject("f").AddComponent<LateOnly>();
    // Drops the lines of the removal frame and the Awake of e and f's predecessors, leaving one
    // frame to compare.
    journal.clear();
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "d.Update", "e.Update", "a.Late", "c.Late", "d.Late",
                                                 "f.Late"}));
}

// A child under a hidden parent gets no Awake and no frames. Showing the parent wakes it within
// SetActive, and the next frame takes it through to LateUpdate.
TEST_F(LifecycleTest, HiddenObjectsWakeWhenShownAndSkipUpdates) {
    auto& parent = engine.CreateObject("p");
    parent.SetActive(false);
    Make("child", &parent);
    EXPECT_TRUE(journal.empty());
    engine.Frame();
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Awake"}));
    engine.Frame();
    EXPECT_EQ(journal.back(), "child.Late");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto& r = Make("a");
    Make("kid", &r.gameObject());
    // A handle that can tell whether the object still exists; the plain reference r must not be
    // used once the object is removed.
    Ref<GameObject> handle = r.gameObject().SelfRef();
    engine.Frame();
    journal.clear();
    engine.Destroy(r.gameObject());
    // Destroy has only made a request so far, so the handle still holds; it turns false after the
    // frame that removes the object.
    EXPECT_TRUE(handle);
    engine.Frame();
    // Still updated in the frame of the request, then removed with its child.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "kid.Update", "a.Late", "kid.Late", "a.Destroy", "kid.Destroy"}));
    EXPECT_FALSE(handle);
    EXPECT_EQ(engine.FindWithTag(""), nullptr);
}

// The removal takes two objects that are not neighbours: "gone", and its child created after
// "between". Closing both gaps must not reorder the three that stay.
TEST_F(LifecycleTest, ObjectsLeftAfterARemovalKeepTheirCreationOrder) {
    engine.CreateObject("before");
    auto& gone = engine.CreateObject("gone");
    engine.CreateObject("between");
    engine.CreateObject("kid", &gone);
    engine.CreateObject("after");
    engine.Destroy(gone);
    engine.Frame();
    std::vector<std::string> left;
    for (auto& o : engine.activeScene()->objects()) left.push_back(o->name);
    EXPECT_EQ(left, (std::vector<std::string>{"before", "between", "after"}));
}

TEST_F(LifecycleTest, ObjectsSurvivingLoadsMoveToTheirOwnScene) {
    // The build list pairs scene names with a function that makes the scene for an index; here
    // both entries give an empty scene.
    engine.SetBuildList({"x", "y"}, [](Engine& e, int index, std::string&) { return e.NewScene(index, "s"); });
    ASSERT_TRUE(engine.LoadSceneNow(0));
    auto& keep = Make("keep");
    // The tag is how the object is found again once the scene it was made in has been replaced.
    keep.gameObject().tag = "Music";
    Make("gone");
    engine.DontDestroyOnLoad(keep.gameObject());
    engine.Frame();
    journal.clear();
    // LoadScene accepts the request and the switch comes in the next Frame, unlike LoadSceneNow
    // above. The refused index 7 logs an error and leaves the pending load of scene 1 in place.
    ASSERT_TRUE(engine.LoadScene(1));
    EXPECT_FALSE(engine.LoadScene(7));
    EXPECT_TRUE(engine.log.Contains("Scene with build index 7 couldn't be loaded: the build has 2 scenes"));
    engine.Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 1);
    // The old scene is torn down before anything else is logged in that frame, so the load
    // precedes the updates.
    EXPECT_EQ(journal.front(), "gone.Destroy");
    EXPECT_NE(engine.FindWithTag("Music"), nullptr);
}

// Index 1 is in the list, so the failure shows up when the scene is built during the frame. A null
// result with an error text leaves scene 0 active and puts the text in the log.
TEST_F(LifecycleTest, FailedSceneBuildKeepsTheCurrentScene) {
    engine.SetBuildList({"good", "bad"}, [](Engine& e, int index, std::string& error) -> std::unique_ptr<Scene> {
        if (index == 1) {
            error = "bad.json: /objects/0: broken";
            return nullptr;
        }
        return e.NewScene(index, "good");
    });
    ASSERT_TRUE(engine.LoadSceneNow(0));
    Make("a");
    engine.LoadScene(1);
    engine.Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 0);
    EXPECT_TRUE(engine.log.Contains("scene load failed: bad.json: /objects/0: broken"));
}

// Answers messages by name through a method table and counts what arrives. The start value -1 for
// last shows whether a value came at all.
class Listener : public BehaviourOf<Listener> {
public:
    const MethodTable& Methods() const override {
        // Static, so the table is built on the first call and shared by all instances, and the
        // returned reference stays valid. Call binds a method without arguments, CallWith one that
        // takes a value.
        static const MethodTable t = MethodTableOf<Listener>().Call("Ping", &Listener::Ping).CallWith("Value", &Listener::Value);
        return t;
    }
    void Ping() { ++pings; }
    void Value(int v) { last = v; }
    int pings = 0;
    int last = -1;
};

TEST_F(LifecycleTest, MessagesReachActiveDescendantsThatAnswer) {
    auto& root = engine.CreateObject("root");
    auto& a = root.AddComponent<Listener>();
    auto& child = engine.CreateObject("child", &root);
    auto& b = child.AddComponent<Listener>();
    Make("deaf", &child);  // a behaviour without the name
    auto& hidden = engine.CreateObject("hidden", &root);
    auto& c = hidden.AddComponent<Listener>();
    hidden.SetActive(false);
    auto& other = engine.CreateObject("other");
    auto& d = other.AddComponent<Listener>();

    // The broadcast covers the root's own component and its child. It passes over the hidden
    // object, and the separate tree under "other" is out of reach.
    BroadcastMessage(root, "Ping");
    BroadcastMessage(root, "Value", std::any(7));
    // Value takes an int, so a string does not get through and last keeps the 7 sent before.
    BroadcastMessage(root, "Value", std::any(std::string("wrong type")));
    EXPECT_EQ(a.pings, 1);
    EXPECT_EQ(b.pings, 1);
    EXPECT_EQ(c.pings, 0);
    EXPECT_EQ(d.pings, 0);
    EXPECT_EQ(b.last, 7);
    // SendMessage stays on the object it is given: b rises to 2 while a, on the parent, remains at
    // 1.
    SendMessage(child, "Ping");
    EXPECT_EQ(a.pings, 1);
    EXPECT_EQ(b.pings, 2);
}

TEST_F(LifecycleTest, LookupsGoDepthFirstAndSkipHiddenUnlessAsked) {
    auto& root = engine.CreateObject("root");
    auto& first = engine.CreateObject("first", &root);
    auto& deep = engine.CreateObject("deep", &first);
    auto& second = engine.CreateObject("second", &root);
    auto& l1 = deep.AddComponent<Listener>();
    auto& l2 = second.AddComponent<Listener>();
    // Depth first means that "deep", two levels down in the first branch, is found before
    // "second", a direct child of the root.
    EXPECT_EQ(root.GetComponentInChildren<Listener>(), &l1);
    // Hides "deep" as well through its parent, so the search moves on to l2 unless hidden objects
    // are asked for.
    first.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Listener>(), &l2);
    EXPECT_EQ(root.GetComponentInChildren<Listener>(true), &l1);
    EXPECT_EQ(root.GetComponentsInChildren<Listener>(true).size(), 2u);
    // Below a hidden ancestor nothing is found, however the object itself stands.
    EXPECT_TRUE(deep.GetComponentsInChildren<Listener>().empty());
    EXPECT_EQ(deep.GetComponentsInChildren<Listener>(true).size(), 1u);
    // The upward search begins with the object itself, and finds its component although an
    // ancestor is hidden.
    EXPECT_EQ(deep.GetComponentInParent<Listener>(), &l1);
    EXPECT_EQ(&deep.transform().root(), &root.transform());
    EXPECT_EQ(root.transform().GetChild(1), &second.transform());
    EXPECT_EQ(root.transform().GetChild(2), nullptr);
}

}  // namespace
}  // namespace tumble
