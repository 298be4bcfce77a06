// Copies of templates: deep, remapped, awake at once.
#include "platform/data/content_loader.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

// Holds one reference of each sort the loader has to fill in: an object, a component on an object,
// and a template. awakeCount tells a live copy from a template that never woke.
class Linker : public BehaviourOf<Linker> {
public:
    Ref<GameObject> target;
    Ref<Linker> peer;
    const Template* spawn = nullptr;
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.log.SetEcho(false);
        // Content can set these fields by name only after this registration, so it has to come
        // before any template or scene is built.
        engine.registry().Add<Linker>("Linker").Field("target", &Linker::target).Field("peer", &Linker::peer).Field("spawn", &Linker::spawn);
    }
    Engine engine;
};

TEST_F(TemplateTest, CopiesRemapInsideReferencesAndKeepOutsideOnes) {
    // Paths are relative to the object that holds the component: "Body/Tip" goes two levels down
    // from the root, and "." is Body itself.
    Json doc = Json::parse(R"({
      "name": "Thing", "tag": "T",
      "components": [{"type": "Linker", "target": "Body/Tip", "peer": "Body"}],
      "children": [{"name": "Body", "position": [0, 1, 0], "components": [{"type": "Linker", "target": "."}],
                    "children": [{"name": "Tip", "active": false}]}]
    })");
    const Template& t = ContentLoader::BuildTemplate(engine, doc, "thing", "thing.json");
    // Two copies at different places, to show that each one points into itself and not into the
    // template or the other copy.
    GameObject& a = engine.Instantiate(t, {5, 0, 0}, Quat(1, 0, 0, 0));
    GameObject& b = engine.Instantiate(t, {9, 0, 0}, Quat(1, 0, 0, 0));
    auto* la = a.GetComponent<Linker>();
    auto* lb = b.GetComponent<Linker>();
    EXPECT_EQ(la->awakeCount, 1);  // creation step inside Instantiate
    EXPECT_EQ(la->target.Get(), a.transform().GetChild(0)->GetChild(0)->gameObject().SelfRef().Get());
    EXPECT_NE(la->target.Get(), lb->target.Get());
    // The path names an object, but the field is a component reference, so it resolves to the
    // Linker on Body.
    EXPECT_EQ(la->peer.Get(), a.transform().GetChild(0)->gameObject().GetComponent<Linker>());
    EXPECT_EQ(a.tag, "T");
    // The instance's place plus Body's local offset: (5, 0, 0) + (0, 1, 0).
    EXPECT_EQ(a.transform().GetChild(0)->position(), Vec3(5, 1, 0));
    EXPECT_FALSE(la->target->activeSelf());
    // The template itself never woke.
    EXPECT_EQ(t.root().GetComponent<Linker>()->awakeCount, 0);
}

TEST_F(TemplateTest, InstancesInASceneTakeOverrides) {
    // The result is ignored because the engine keeps the template under "box"; it has to exist
    // before the scene below names it.
    ContentLoader::BuildTemplate(engine, Json::parse(R"({"name": "Box", "components": [{"type": "Linker"}],
        "children": [{"name": "Body", "components": [{"type": "Linker"}]}]})"),
                                 "box", "box.json");
    // An override key is a component type, with a child path and a colon in front when it sits
    // below the root. The same string form serves two kinds of field: "Anchor" is looked up as a
    // scene object, "box" as a template.
    Json scene = Json::parse(R"({"objects": [
        {"name": "Anchor"},
        {"template": "box", "name": "Box A", "position": [1, 0, 2],
         "overrides": {"Body:Linker": {"target": "Anchor"}, "Linker": {"spawn": "box"}}}
    ]})");
    auto s = ContentLoader::BuildScene(engine, scene, "level.json", 2);
    engine.SetActiveScene(std::move(s));
    GameObject* box = engine.activeScene()->Find("Box A");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform().position(), Vec3(1, 0, 2));
    EXPECT_EQ(box->GetComponent<Linker>()->spawn, engine.FindTemplate("box"));
    EXPECT_EQ(box->transform().GetChild(0)->gameObject().GetComponent<Linker>()->target.Get(), engine.activeScene()->Find("Anchor"));
}

}  // namespace
}  // namespace tumble
