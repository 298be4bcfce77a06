// Component lookups answer as dynamic_cast does, the first time a pair of
// types meets and every time after (the answer is kept per pair).
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

class Plain : public BehaviourOf<Plain> {};
class Other : public BehaviourOf<Other> {};

// A component whose component part is not at its start: a lookup must hand
// back the asked-for part, not the component's own address.
struct Tally {
    virtual ~Tally() = default;
    int count = 7;
};
class Counted : public Tally, public BehaviourOf<Counted> {};

TEST(ComponentLookup, ExactBaseUnrelatedAndMixedInTypesAnswerAsACastAlwaysDoes) {
    Engine engine;
    GameObject& o = engine.CreateObject("o");
    BoxCollider& box = o.AddComponent<BoxCollider>();
    Plain& plain = o.AddComponent<Plain>();
    Counted& counted = o.AddComponent<Counted>();
    GameObject& bare = engine.CreateObject("bare");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(o.GetComponent<BoxCollider>(), &box);
        EXPECT_EQ(o.GetComponent<Collider>(), static_cast<Collider*>(&box));
        EXPECT_EQ(o.GetComponent<SphereCollider>(), nullptr);
        EXPECT_EQ(o.GetComponent<Plain>(), &plain);
        EXPECT_EQ(o.GetComponent<const Plain>(), &plain);
        EXPECT_EQ(o.GetComponent<Behaviour>(), static_cast<Behaviour*>(&plain));
        EXPECT_EQ(o.GetComponent<Other>(), nullptr);
        EXPECT_EQ(o.GetComponent<Counted>(), &counted);
        ASSERT_EQ(o.GetComponent<Tally>(), static_cast<Tally*>(&counted));
        EXPECT_EQ(o.GetComponent<Tally>()->count, 7);
        EXPECT_EQ(o.GetComponents<Component>().size(), o.components().size());
        EXPECT_EQ(o.GetComponents<Behaviour>().size(), 2u);
        EXPECT_EQ(bare.GetComponent<Behaviour>(), nullptr);
        EXPECT_EQ(engine.FindObjectOfType<Counted>(), &counted);
        EXPECT_EQ(engine.FindObjectsOfType<Behaviour>().size(), 2u);
    }
}

TEST(ComponentLookup, EngineKindsSurviveACopy) {
    Engine engine;
    GameObject& o = engine.CreateObject("o");
    o.AddComponent<BoxCollider>();
    o.AddComponent<RigidBody>();
    o.AddComponent<Plain>();
    GameObject& copy = engine.Instantiate(o, {0, 0, 0}, Quat(1, 0, 0, 0));
    for (GameObject* g : {&o, &copy}) {
        EXPECT_EQ(g->GetComponent<BoxCollider>()->kind(), Component::Kind::Collider);
        EXPECT_EQ(g->GetComponent<RigidBody>()->kind(), Component::Kind::RigidBody);
        EXPECT_EQ(g->GetComponent<Plain>()->kind(), Component::Kind::Behaviour);
    }
    EXPECT_EQ(engine.behaviours().size(), 2u);
}

}  // namespace
}  // namespace tumble
