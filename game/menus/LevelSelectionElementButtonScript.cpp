/*
 * Sets up one level button from the settings store and starts its level when pressed. Start
 * gathers the star images, padlock and picture, then applies the lock and the star count to them,
 * so the gathering has to come first. isLocked is decided there once, and OnPress relies on it.
 */
#include "game/menus/LevelSelectionElementButtonScript.h"

#include "game/player/PlayerScript.h"
#include "platform/scene/engine.h"

#include <string>

namespace tumble {

const MethodTable& LevelSelectionElementButtonScript::Methods() const {
    static const MethodTable t =
        MethodTableOf<LevelSelectionElementButtonScript>().Call("OnPress", &LevelSelectionElementButtonScript::OnPress);
    return t;
}

void LevelSelectionElementButtonScript::Start() {
    Transform& self = transform();
    // 1. every shown image at or below the third child, parents before children
    starImgs.clear();
    // Children are found by position, so reordering them in the page breaks the button: 1 is the
    // padlock and 2 holds the stars.
    if (Transform* holder = self.GetChild(2))
        for (Image* i : holder->gameObject().GetComponentsInChildren<Image>(false))
            starImgs.push_back(i->gameObject().RefTo(i));
    // 2.
    padlockObject = nullptr;
    if (Transform* padlock = self.GetChild(1)) {
        padlockObject = padlock->gameObject().SelfRef();
        // Hidden by default; LockLevel shows it again if the level is locked.
        padlockObject->SetActive(false);
    }
    // 3. a missing picture leaves the space empty; the button still works
    img = nullptr;
    if (RawImage* raw = gameObject().GetComponent<RawImage>()) {
        img = gameObject().RefTo(raw);
        raw->texture = "Textures/" + std::to_string(sceneIndex);
    }
    SettingsStore& s = engine().settings();
    // 4.
    if (s.GetInt("Highest Unlocked Scene") < sceneIndex) LockLevel();
    // 5.
    std::string key = "Stars" + std::to_string(sceneIndex);
    // The key is created with 0 stars, so that the read below always finds a stored value.
    if (!s.HasKey(key)) s.SetInt(key, 0);
    // 6.
    starCount = s.GetInt(key);
    UpdateStarCount(starCount);
}

// Works on the references Start has gathered and hides the star images, so a locked card shows no
// stars even if some are stored.
void LevelSelectionElementButtonScript::LockLevel() {
    isLocked = true;
    if (img) img->color = lockColor;
    if (padlockObject) padlockObject->SetActive(true);
    for (const Ref<Image>& star : starImgs)
        if (star) star->gameObject().SetActive(false);
}

// Goes down from the last earned star: with three images, n = 2 colours indexes 1 and 0, and n = 5
// skips 4 and 3.
void LevelSelectionElementButtonScript::UpdateStarCount(int n) {
    // Never more stars than there are images for; the rest keep the colour
    // the page gives them.
    for (int i = n - 1; i >= 0; --i)
        if (i < static_cast<int>(starImgs.size()) && starImgs[static_cast<size_t>(i)])
            starImgs[static_cast<size_t>(i)]->color = kStarYellow;
}

void LevelSelectionElementButtonScript::OnPress() {
    // 1.
    if (isLocked) return;
    // 2.
    PlayerScript::isFall = false;
    // These flags are static and outlast a scene, so values left by an earlier level would
    // otherwise carry over into the new one.
    PlayerScript::allowRight = PlayerScript::allowLeft = PlayerScript::allowBack = PlayerScript::allowForward = true;
    PlayerScript::allowRotate = true;
    PlayerScript::restrictAllInput = false;
    // 3.
    engine().time.timeScale = 1.0f;
    // 4.
    engine().LoadScene(sceneIndex);
}

}  // namespace tumble
