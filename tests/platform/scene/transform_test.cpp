// World poses through a chain of parents: the matrices kept from the last
// look give, after any change anywhere up the chain (each setter, a new
// parent), exactly the bits a chain looked at
// for the first time gives.
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tumble {
namespace {

// Three objects, each the parent of the next. The engine owns them; the pointers here just look at
// them.
struct Chain {
    GameObject* top;
    GameObject* middle;
    GameObject* tip;
};

// Can be called repeatedly on one engine, giving separate chains whose objects share names.
Chain Make(Engine& engine) {
    Chain c{&engine.CreateObject("Top"), nullptr, nullptr};
    c.middle = &engine.CreateObject("Middle", c.top);
    c.tip = &engine.CreateObject("Tip", c.middle);
    return c;
}

// Gives each level a pose of its own, with turns about different axes and an uneven scale in the
// middle, so a matrix left stale at any level changes the tip's result.
void Pose(Chain& c, float turn, Vec3 at) {
    c.top->transform().SetLocalPosition(at);
    c.top->transform().SetLocalRotation(AngleAxis(turn, {0, 1, 0}));
    c.middle->transform().SetLocalPosition({0.5f, 1, -0.25f});
    c.middle->transform().SetLocalRotation(AngleAxis(turn * 0.5f, {1, 0, 0}));
    c.middle->transform().SetLocalScale({1, 2, 1});
    c.tip->transform().SetLocalPosition({0.125f, 0.3f, 0.7f});
}

// Compares memory, not values: 0.0 and -0.0 are equal to == but differ here. It suits types
// without padding, such as float vectors and matrices.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Changes one chain step by step and after each step compares it with a new chain given the same
// local values. Equal bits mean that keeping the matrices cannot be told from computing them anew.
TEST(Transform, KeptMatricesFollowEveryChangeUpTheChain) {
    Engine engine;
    engine.log.SetEcho(false);
    Chain kept = Make(engine);
    Pose(kept, 10, {1, 0, 2});
    (void)kept.tip->transform().position();  // worked out once, then changed below

    struct Change {
        const char* what;
        void (*apply)(Chain&);
    };
    // The changes add up, since the chain is not reset between rows. The sign of zero turns the
    // top's y from 0 to -0, a change that a test with == would miss. The last row changes nothing,
    // so kept values are also checked when reused.
    const Change changes[] = {
        {"the top's place", [](Chain& c) { c.top->transform().SetLocalPosition(c.top->transform().localPosition() + Vec3(0.375f, 0, 0)); }},
        {"the middle's turn", [](Chain& c) { c.middle->transform().SetLocalRotation(AngleAxis(33, {0, 0, 1})); }},
        {"the tip's setter", [](Chain& c) { c.tip->transform().SetPosition({3, 4, 5}); }},
        {"a sign of zero", [](Chain& c) { c.top->transform().SetLocalPosition({c.top->transform().localPosition().x, -0.0f, c.top->transform().localPosition().z}); }},
        {"the middle's own turn", [](Chain& c) { c.middle->transform().Rotate({0, 1, 0}, 15); }},
        {"the top's angles", [](Chain& c) { c.top->transform().SetLocalEulerAngles({0, 40, 5}); }},
        {"the middle's world turn", [](Chain& c) { c.middle->transform().SetRotation(AngleAxis(70, {1, 0, 0})); }},
        {"the top's scale", [](Chain& c) { c.top->transform().SetLocalScale({2, 2, 2}); }},
        {"nothing", [](Chain&) {}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(kept);
        // Made anew each round, so no matrix of it has been worked out before the comparison.
        Chain fresh = Make(engine);
        for (auto [from, to] : {std::pair{kept.top, fresh.top}, {kept.middle, fresh.middle}, {kept.tip, fresh.tip}}) {
            // Copies local values alone; the world pose must come from the chain's own
            // calculation.
            to->transform().SetLocalPosition(from->transform().localPosition());
            to->transform().SetLocalRotation(from->transform().localRotation());
            to->transform().SetLocalScale(from->transform().localScale());
        }
        EXPECT_TRUE(SameBits(kept.tip->transform().localToWorld(), fresh.tip->transform().localToWorld()));
        EXPECT_TRUE(SameBits(kept.tip->transform().position(), fresh.tip->transform().position()));
        // Setting a world position makes the tip work back through its parents to a local one, so
        // this checks that direction too. It also moves the kept tip, which is where the next
        // round starts.
        kept.tip->transform().SetPosition({1, 1, 1});
        fresh.tip->transform().SetPosition({1, 1, 1});
        EXPECT_TRUE(SameBits(kept.tip->transform().localPosition(), fresh.tip->transform().localPosition()));
    }

    // Moved under another parent: the new chain's pose.
    GameObject& other = engine.CreateObject("Other");
    other.transform().SetLocalPosition({-7, 0, 0});
    const Vec3 before = kept.tip->transform().position();
    // With false the local pose stays as it is, so the world position has to change with the
    // parent.
    kept.tip->transform().SetParent(&other.transform(), false);
    const Vec3 after = kept.tip->transform().position();
    EXPECT_FALSE(SameBits(before, after));
    // The expected place is worked out by hand as the parent's matrix times the local point. The
    // fourth component 1 lets the parent's shift of -7 in x take effect.
    EXPECT_TRUE(SameBits(after, Vec3(other.transform().localToWorld() * glm::vec4(kept.tip->transform().localPosition(), 1.0f))));
}

}  // namespace
}  // namespace tumble
