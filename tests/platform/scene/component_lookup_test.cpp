// Component lookups answer as dynamic_cast does, the first time a type is met
// and every time after (the answer is kept per concrete type).
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

class Plain : public BehaviourOf<Plain> {};
class Other : public BehaviourOf<Other> {};

TEST(ComponentLookup, ExactBaseAndUnrelatedTypesAnswerAsACastAlwaysDoes) {
    Engine engine;
    GameObject& o = engine.CreateObject("o");
    BoxCollider& box = o.AddComponent<BoxCollider>();
    Plain& plain = o.AddComponent<Plain>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o.GetComponent<BoxCollider>(), &box);
        EXPECT_EQ(o.GetComponent<Collider>(), static_cast<Collider*>(&box));
        EXPECT_EQ(o.GetComponent<SphereCollider>(), nullptr);
        EXPECT_EQ(o.GetComponent<Plain>(), &plain);
        EXPECT_EQ(o.GetComponent<Behaviour>(), static_cast<Behaviour*>(&plain));
        EXPECT_EQ(o.GetComponent<Other>(), nullptr);
        EXPECT_EQ(o.GetComponents<Component>().size(), o.components().size());
        EXPECT_EQ(o.GetComponents<Collider>().size(), 1u);
    }
}

}  // namespace
}  // namespace tumble
