#pragma once
// The game's statics as one value, for a level played on the game's own
// thread beside the running one (the hint search where there are no
// threads): put the game's aside with Capture, play, then Restore them.
// The preview capture's camera hook is not kept: it is only armed by the
// authoring run, which never searches for hints.

#include "game/assist/AssistCarry.h"
#include "game/persistence/SaveInfo.h"
#include "game/player/MoveQueueItem.h"
#include "platform/core/math.h"

#include <vector>

namespace tumble {

class ColorController;

struct GameStatics {
    int currentSceneIndex = 0;
    int32_t moveCount = 0;
    ColorController* playerColorCon = nullptr;
    bool restrictAllInput = false;
    bool allowRotate = true;
    bool allowForward = true;
    bool allowBack = true;
    bool allowLeft = true;
    bool allowRight = true;
    std::vector<MoveQueueItem> moveQueue;
    bool currentlyRewinding = false;
    bool detectTeleports = true;
    bool justFell = false;
    bool isFall = false;
    Vec3Int posAtPause{0, 0, 0};
    SaveInfo infoToSave;
    AssistCarry carry;

    static GameStatics Capture();
    void Restore() const;
};

}  // namespace tumble
