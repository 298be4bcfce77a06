// libFuzzer target for a whole save file as a load meets it: the stream is
// decoded into a record and the record checked as a whole before any of it
// would be applied. Any bytes must pass through without a crash or undefined
// behaviour; a record that decodes must encode to bytes that decode to the
// same record and pass the same check. Then the record is loaded into a real
// level (build index $TUMBLE_FUZZ_LEVEL, default 5: teleporters and blocks)
// through its load control: a refused record must leave the level exactly as
// it was, an accepted one must play on (moves, a rewind) for a second
// without a fault.

#include "game/level/GameController.h"
#include "game/level/LevelState.h"
#include "game/persistence/SaveController.h"
#include "game/persistence/SaveRecordCheck.h"
#include "game/persistence/SaveScript.h"
#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"

#include <filesystem>
#include <memory>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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

tumble::Engine* engine = nullptr;
tumble::ScriptedInput* input = nullptr;
int level = 5;

[[noreturn]] void Fault(const std::string& what) { Mismatch(what.c_str()); }

// The level afresh, its first frames run so its controls have started.
tumble::GameController& FreshLevel() {
    tumble::ResetGameStatics();
    std::string error;
    if (!engine->LoadSceneNow(level, &error)) Fault("the level does not load: " + error);
    for (int i = 0; i < 3; ++i) engine->Frame(tumble::kFixedFrameTime);
    tumble::GameObject* o = engine->FindWithTag("GameController");
    tumble::GameController* gc = o ? o->GetComponent<tumble::GameController>() : nullptr;
    if (!gc || !gc->save) Fault("the level has no controller or save glue");
    return *gc;
}

void ApplyToLevel(const tumble::SaveInfo& info) {
    tumble::GameController& gc = FreshLevel();
    bool refused = !tumble::SaveScript::Check(info).empty() || !tumble::CheckSaveRecord(info, gc).empty();
    if (!tumble::SaveController::SaveGame(engine->dataDir, level, info, engine->log)) Fault("the record cannot be saved");
    nlohmann::json before = tumble::DumpLevelState(*engine, false);
    engine->log.Clear();
    gc.LoadButton();
    bool notFound = engine->log.Contains("NOT FOUND");
    if (notFound != refused) Fault(refused ? "a refused record was loaded" : "an accepted record was not loaded");
    if (refused) {
        if (tumble::DumpLevelState(*engine, false) != before) Fault("a refused record changed the level");
        return;
    }
    const tumble::Key keys[] = {tumble::Key::W, tumble::Key::D, tumble::Key::Z, tumble::Key::S, tumble::Key::A};
    for (int i = 0; i < 60; ++i) {
        if (i % 12 == 0) input->PressKey(keys[i / 12]);
        engine->Frame(tumble::kFixedFrameTime);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine = new tumble::Engine();
    input = new tumble::ScriptedInput();
    engine->log.SetEcho(false);
    const char* content = std::getenv("TUMBLE_CONTENT");
    engine->contentDir = content && *content ? content : TUMBLE_SOURCE_DIR "/data";
    if (const char* l = std::getenv("TUMBLE_FUZZ_LEVEL")) level = std::atoi(l);
    engine->dataDir = (std::filesystem::temp_directory_path() / ("tumble-save-record-fuzz-" + std::to_string(::getpid()))).string();
    engine->SetSettings(std::make_unique<tumble::SettingsStore>());
    tumble::RegisterGameTypes(engine->registry());
    try {
        std::vector<std::string> scenes = tumble::ContentLoader::LoadBuildList(engine->contentDir);
        tumble::ContentLoader::LoadTemplates(*engine, engine->contentDir);
        engine->SetBuildList(scenes, tumble::ContentLoader::SceneBuilderFor(engine->contentDir, scenes));
    } catch (const std::exception& e) {
        Fault(std::string("the shipped content does not load: ") + e.what());
    }
    engine->SetInputSource(input);
    return 0;
}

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
    ApplyToLevel(*second);
    return 0;
}
