// libFuzzer target for a whole save file as a load meets it: the stream is
// decoded into a record and the record checked as a whole before any of it
// would be applied. Any bytes must pass through without a crash or undefined
// behaviour; a record that decodes must encode to bytes that decode to the
// same record and pass the same check.

#include "game/persistence/SaveController.h"
#include "game/persistence/SaveScript.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Mismatch(const char* what) {
    std::fprintf(stderr, "save record: %s\n", what);
    std::abort();
}

bool Same(const tumble::SaveInfo& a, const tumble::SaveInfo& b) {
    return a.pathHistories == b.pathHistories && a.playerPosition == b.playerPosition &&
           a.playerCurrentColorIndex == b.playerCurrentColorIndex && a.playerIsFall == b.playerIsFall &&
           a.moveCount == b.moveCount && a.playerMoveHistory_Directions == b.playerMoveHistory_Directions &&
           a.playerMoveHistory_heights == b.playerMoveHistory_heights &&
           a.playerMoveHistory_playerColorIndexes == b.playerMoveHistory_playerColorIndexes &&
           a.teleportHistoryKeys == b.teleportHistoryKeys && a.teleportHistoryValues == b.teleportHistoryValues &&
           a.moveablesInfo == b.moveablesInfo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<tumble::SaveInfo> first = tumble::SaveController::Decode(bytes, &why);
    if (!first) return 0;
    std::string verdict = tumble::SaveScript::Check(*first);
    std::optional<tumble::SaveInfo> second = tumble::SaveController::Decode(tumble::SaveController::Encode(*first), &why);
    if (!second) Mismatch(("the encoder's bytes were refused: " + why).c_str());
    if (!Same(*first, *second)) Mismatch("the record changed on the way through");
    if (tumble::SaveScript::Check(*second) != verdict) Mismatch("the check changed its mind");
    return 0;
}
