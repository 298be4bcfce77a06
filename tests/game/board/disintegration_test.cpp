// A block's disintegration: its step count and rise for a long and a short
// time constant, the obstructed-landing trigger, and landings by the player
// cube and by a falling block.
#include "game/board/block_scene.h"
#include "game/registration.h"

namespace tumble::testing {
namespace {

class Disintegration : public BlockFixture {};

TEST_F(Disintegration, FadesByOnePerSecondAndRisesByTheSameSteps) {
    struct Case {
        float T;
        float rise;   // steps x T/64
        float alpha;  // what is left when the task ends
    };
    // T = 2: d = 1/32, fades out in the 32nd step. T = 0.5: all 64 steps, half left.
    for (Case c : {Case{2.0f, 1.0f, 0.0f}, Case{0.5f, 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.T);
        ResetGameStatics();
        Load(BlockScene().Floor(0, 2, 0, 2).Put("moveable-box", {2, 1, 2},
                                                {{"Disintegration:DisintegrationScript", {{"disintegrationTime", c.T}}}}));
        MoveableScript& b = Block(0);
        b.disintegration->StartCoroutine("Disintegrate");
        EXPECT_FALSE(b.disintegration->doneDisintegrating);
        EXPECT_FALSE(CollidersOn(b));
        for (int i = 0; i < 600 && !b.disintegration->doneDisintegrating; ++i) Frame();
        EXPECT_TRUE(b.disintegration->doneDisintegrating);
        EXPECT_NEAR(RootPos(b).y - 1.0f, c.rise, 1e-4f);
        EXPECT_NEAR(Alpha(b), c.alpha, 1e-4f);
        // Nothing more happens once it has ended.
        Frames(30);
        EXPECT_NEAR(RootPos(b).y - 1.0f, c.rise, 1e-4f);
    }
}

TEST_F(Disintegration, OnlyAnObjectNamedBottomWhileArmedBreaksTheBlock) {
    struct Case {
        bool armed;
        const char* name;
        bool breaks;
    };
    for (Case c : {Case{false, "Bottom", false}, Case{true, "Foot", false}, Case{true, "Bottom", true}}) {
        SCOPED_TRACE(std::string(c.name) + (c.armed ? " armed" : " unarmed"));
        ResetGameStatics();
        Load(BlockScene().Floor(2, 2, 2, 2).Put("moveable-box", {2, 1, 2}).Add(
            {{"name", c.name}, {"position", {8, 1, 8}},
             {"components", {{{"type", "SphereCollider"}, {"radius", 0.1}}}}}));
        MoveableScript& b = Block(0);
        b.disintegration->destroyOnObstructedLanding = c.armed;
        Find(c.name)->transform().SetPosition({2, 1.2f, 2});
        Frame();
        EXPECT_EQ(b.isFall, c.breaks);
        EXPECT_EQ(b.disintegration->doneDisintegrating, !c.breaks);
        // A break leaves the entry the rewind of the move finds, to bring the block back whole.
        EXPECT_EQ(b.moveHistory.size(), c.breaks ? 1u : 0u);
    }
}

TEST_F(Disintegration, ThePlayerLandingOnABlockInALowerCellBreaksIt) {
    // The target (0, 1, 1) has no support; the cube falls to height 0, where a block stands.
    Load(BlockScene().Floor(0, 0, 0, 0).Tile(0, -1, 1).Put("moveable-box", {0, 0, 1}));
    MoveableScript& b = Block(0);
    Play("W");
    EXPECT_TRUE(b.isFall);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 0, 1));
    Seconds(1.2f);
    EXPECT_LT(Alpha(b), 0.05f);
    // 0.1 s after the landing the flags are down again.
    EXPECT_FALSE(b.disintegration->destroyOnObstructedLanding);
}

TEST_F(Disintegration, ABlockFallingOntoABlockBreaksTheLowerOne) {
    // The upper block is pushed over a hole whose floor holds the lower block.
    Load(BlockScene().Floor(0, 0, 0, 1).Tile(0, -1, 2).Put("moveable-box", {0, 1, 1}).Put("moveable-box", {0, 0, 2}));
    MoveableScript& upper = Block(0);
    MoveableScript& lower = Block(1);
    Play("W");
    EXPECT_TRUE(lower.isFall);
    EXPECT_FALSE(upper.isFall);
    EXPECT_EQ(RootPos(upper), Vec3(0, 0, 2));
    EXPECT_FALSE(lower.disintegration->destroyOnObstructedLanding);
    EXPECT_FALSE(upper.disintegration->destroyOnObstructedLanding);
}

}  // namespace
}  // namespace tumble::testing
