// Pointer events on widgets: clicks, enter and leave, panels on top,
// slider drags and drop-down picks, for a mouse and for a touch screen.
#include "platform/scene/engine.h"
#include "platform/ui/widget_pointer.h"
#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tumble {
namespace {

// Runs scripted pointer frames through WidgetPointer::Update and compares what the widgets'
// handlers report with an expected, ordered list of strings. The fixture builds an engine with one
// button, and each handler pairs the Listener object with a method name that Listener's table
// resolves. Those methods append to this global journal, so a missing, extra or misplaced event
// fails the comparison. A WidgetPointer carries hover and press state from one frame to the next,
// so the order of the Press, Hold, Release and Hover calls matters, and later steps in a test
// depend on where earlier ones left the pointer.
std::vector<std::string> journal;

class Listener : public BehaviourOf<Listener> {
public:
    // The strings are the names that handlers use, so a method named in a handler has to be
    // registered here. CallWith covers the events that pass a value, a float for the slider and an
    // int for the drop-down.
    const MethodTable& Methods() const override {
        static const MethodTable t = MethodTableOf<Listener>()
                                         .Call("Click", &Listener::Click)
                                         .Call("Under", &Listener::Under)
                                         .Call("Enter", &Listener::Enter)
                                         .Call("Exit", &Listener::Exit)
                                         .CallWith<float>("Volume", &Listener::Volume)
                                         .CallWith<int>("Quality", &Listener::Quality);
        return t;
    }
    void Click() { journal.push_back("click"); }
    void Under() { journal.push_back("under"); }
    void Enter() { journal.push_back("enter"); }
    void Exit() { journal.push_back("exit"); }
    // Cuts the text to four characters without rounding: 0.5 becomes "0.500000" and then "0.50",
    // while 0.999 would read "0.99".
    void Volume(float v) { journal.push_back("volume " + std::to_string(v).substr(0, 4)); }
    void Quality(int i) { journal.push_back("quality " + std::to_string(i)); }
};

template <class W>
W& Place(GameObject& o, Vec2 min, Vec2 max) {
    W& w = o.AddComponent<W>();
    // With both anchors on the same point the widget doesn't stretch with its parent, so the
    // offsets alone set its box: {100, 100} to {300, 200} is 200 wide and 100 high.
    w.anchorMin = w.anchorMax = {0, 0};
    w.offsetMin = min;
    w.offsetMax = max;
    return w;
}

// At the reference size, widget offsets are screen pixels.
class WidgetPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is global and outlives the fixture, so entries from an earlier test would
        // otherwise carry over.
        journal.clear();
        engine.log.SetEcho(false);
        engine.screenWidth = 1080;
        engine.screenHeight = 1920;
        GameObject& root = engine.CreateObject("Listener");
        root.AddComponent<Listener>();
        // Taken before the widgets are wired, because their handlers are built from this
        // reference.
        handlerTarget = root.SelfRef();

        GameObject& b = engine.CreateObject("Button");
        button = &Place<Button>(b, {100, 100}, {300, 200});
        button->onClick = {handlerTarget, "Click"};
        button->onPointerEnter = {handlerTarget, "Enter"};
        button->onPointerExit = {handlerTarget, "Exit"};
        GameObject& label = engine.CreateObject("Label", &b);
        Text& t = label.AddComponent<Text>();
        // Anchors at opposite corners with zero offsets stretch the label over the whole button,
        // so a press on the button meets the label first.
        t.anchorMin = {0, 0}, t.anchorMax = {1, 1}, t.offsetMin = t.offsetMax = {0, 0};
    }

    // One frame of pointer input.
    void Frame(WidgetPointer& pointer, Vec2 at, bool down, bool held, bool up) {
        InputState in;
        in.pointer = at;
        in.pointerDown = down;
        // The release frame still counts as held, so Release sends held and up together, just as
        // Press sends down and held together.
        in.pointerHeld = held || up;
        in.pointerUp = up;
        pointer.Update(engine, in);
    }
    void Hover(WidgetPointer& p, Vec2 at) { Frame(p, at, false, false, false); }
    void Press(WidgetPointer& p, Vec2 at) { Frame(p, at, true, true, false); }
    void Hold(WidgetPointer& p, Vec2 at) { Frame(p, at, false, true, false); }
    void Release(WidgetPointer& p, Vec2 at) { Frame(p, at, false, false, true); }

    Engine engine;
    Ref<GameObject> handlerTarget;
    Button* button = nullptr;
};

using Journal = std::vector<std::string>;

TEST_F(WidgetPointerTest, ClickNeedsPressAndReleaseOverTheButtonItsLabelCounts) {
    WidgetPointer mouse;
    Press(mouse, {150, 150});  // on the label, handed up to the button
    EXPECT_TRUE(button->pressed);
    Hold(mouse, {160, 150});
    Release(mouse, {160, 150});
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(journal, (Journal{"enter", "click"}));

    journal.clear();
    Press(mouse, {150, 150});
    Hold(mouse, {500, 500});  // dragged off: the look lets go, no click
    EXPECT_FALSE(button->pressed);
    Release(mouse, {500, 500});
    Press(mouse, {500, 500});  // pressed elsewhere, released on the button
    Release(mouse, {150, 150});
    // The pointer was still over the button from the first click, so the new press adds no
    // "enter". Dragging to 500 gives "exit", and coming back for the release gives "enter" without
    // a click.
    EXPECT_EQ(journal, (Journal{"exit", "enter"}));

    journal.clear();
    button->interactable = false;
    Press(mouse, {150, 150});
    Release(mouse, {150, 150});
    // The pointer never left the button, so no "enter" is due either and the journal stays empty.
    EXPECT_EQ(journal, Journal{});
}

TEST_F(WidgetPointerTest, EnterAndLeaveOncePerCrossingMouseHoversTouchDoesNot) {
    WidgetPointer mouse(true);
    Hover(mouse, {50, 50});
    Hover(mouse, {150, 150});
    Hover(mouse, {250, 180});  // still over it
    EXPECT_TRUE(button->hovered);
    Hover(mouse, {400, 150});
    EXPECT_FALSE(button->hovered);
    EXPECT_EQ(journal, (Journal{"enter", "exit"}));

    journal.clear();
    WidgetPointer touch(false);
    Hover(touch, {150, 150});  // no finger: nothing is there
    EXPECT_EQ(journal, Journal{});
    Press(touch, {150, 150});
    Hold(touch, {155, 150});
    Release(touch, {155, 150});
    Hover(touch, {155, 150});  // the finger is gone
    // The "exit" comes from the frame after the release, when no finger is down, and so follows
    // the click.
    EXPECT_EQ(journal, (Journal{"enter", "click", "exit"}));
}

TEST_F(WidgetPointerTest, APanelOnTopShieldsTheButtonBelow) {
    GameObject& panel = engine.CreateObject("Panel");
    Place<Image>(panel, {0, 0}, {250, 250});
    WidgetPointer mouse;
    Press(mouse, {150, 150});
    Release(mouse, {150, 150});
    Press(mouse, {280, 150});  // the part of the button the panel leaves free
    Release(mouse, {280, 150});
    // Both entries come from the press at x 280. The one at x 150 falls within the panel's 0 to
    // 250 and adds nothing, not even "enter".
    EXPECT_EQ(journal, (Journal{"enter", "click"}));
    panel.GetComponent<Image>()->raycastTarget = false;
    journal.clear();
    Press(mouse, {150, 150});
    Release(mouse, {150, 150});
    // Only a click, as the pointer was already over the button at x 280.
    EXPECT_EQ(journal, Journal{"click"});
}

TEST_F(WidgetPointerTest, SliderFollowsTheDragToItsEnds) {
    GameObject& o = engine.CreateObject("Volume");
    Slider& s = Place<Slider>(o, {100, 500}, {540, 540});  // track 120..520
    s.onValueChanged = {handlerTarget, "Volume"};
    WidgetPointer mouse;
    Press(mouse, {320, 520});
    // (320 - 120) / 400 = 0.5.
    EXPECT_FLOAT_EQ(s.value, 0.5f);
    Hold(mouse, {320, 900});  // only x matters once the slider has the press
    // (1000 - 120) / 400 = 2.2, which is held to the end of the track at 1.
    Hold(mouse, {1000, 900});
    Release(mouse, {1000, 900});
    EXPECT_FLOAT_EQ(s.value, 1.0f);
    Hover(mouse, {120, 520});  // no press: no change
    // One entry per change of value: the hold at x 320 and the release at x 1000 repeat the
    // current value and report nothing.
    EXPECT_EQ(journal, (Journal{"volume 0.50", "volume 1.00"}));
}

TEST_F(WidgetPointerTest, DropdownOpensPicksARowAndAClickBesideOnlyClosesIt) {
    GameObject& o = engine.CreateObject("Quality");
    Dropdown& d = Place<Dropdown>(o, {100, 1000}, {500, 1100});
    d.options = {"Low", "Medium", "High"};
    d.onValueChanged = {handlerTarget, "Quality"};
    GameObject& under = engine.CreateObject("Under the list");
    // Shares the area of the list's last row, so a pick that leaked through would show up as
    // "under".
    Place<Button>(under, {100, 700}, {500, 800}).onClick = {handlerTarget, "Under"};
    WidgetPointer mouse;

    Press(mouse, {300, 1050});
    Release(mouse, {300, 1050});
    // Stops the test here if the list is closed, since the next press would then land on the
    // button underneath.
    ASSERT_TRUE(d.expanded);
    Press(mouse, {300, 750});  // row 2 lies over the other button
    Release(mouse, {300, 750});
    EXPECT_FALSE(d.expanded);
    EXPECT_EQ(d.value, 2);

    Press(mouse, {300, 1050});
    Release(mouse, {300, 1050});
    ASSERT_TRUE(d.expanded);
    Press(mouse, {150, 150});  // beside the list: closes it, the button there gets nothing
    Release(mouse, {150, 150});
    EXPECT_FALSE(d.expanded);
    EXPECT_EQ(d.value, 2);
    // The single "quality 2" shows that closing the list from outside reports no value. The
    // "enter" comes from the pointer resting on the first button at 150, 150, which still gets no
    // click.
    EXPECT_EQ(journal, (Journal{"quality 2", "enter"}));
}

}  // namespace
}  // namespace tumble
