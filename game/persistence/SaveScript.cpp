/*
 * Takes the level's state down into one record plus its sidecar, and puts such a pair back, either
 * through the level's file or from memory. LateUpdate keeps a copy of the state each time the
 * level comes to rest, and OnSave falls back on that copy when it is called mid-move. OnLoad
 * checks a record in full before touching the level, then goes through RestoreFrom, as Restore
 * does. The owners of level state write into the shared infoToSave, so whoever gathers a record
 * must finish with it before another take begins.
 */
#include "game/persistence/SaveScript.h"

#include "game/assist/AssistScript.h"
#include "game/level/GameController.h"
#include "game/level/LevelState.h"
#include "game/persistence/LevelRestore.h"
#include "game/persistence/MoveablesInfoText.h"
#include "game/persistence/SaveController.h"
#include "game/persistence/SaveRecordCheck.h"
#include "game/player/PlayerScript.h"
#include "platform/scene/engine.h"
#include "platform/storage/file_util.h"

#include <any>

namespace tumble {

// The table is built on the first call and shared by all instances, so it must hold nothing that
// belongs to one of them.
const MethodTable& SaveScript::Methods() const {
    static const MethodTable t =
        MethodTableOf<SaveScript>().Call("OnSave", &SaveScript::OnSave).Call("OnLoad", &SaveScript::OnLoad);
    return t;
}

// Without a tagged controller `game` stays null. Most methods test for that, but Capture does not:
// its caller must make sure that both `game` and `game->play` are set.
void SaveScript::Start() {
    GameObject* gc = engine().FindWithTag("GameController");
    game = gc ? gc->GetComponent<GameController>() : nullptr;
}

void SaveScript::LateUpdate() {
    // Taken once each time the level comes to rest: any moment of a rest is
    // the same level, give or take a bullet's paint.
    const bool atRest = game && game->play && LevelAtRest(engine());
    // Only the step from moving to resting takes a copy. Over frames moving, rest, rest, moving,
    // rest, it is taken on the third-from-last change to rest and the final one: frames two and
    // five.
    if (atRest && !wasAtRest_) {
        // Capture makes the owners write over infoToSave, so its contents are set aside and moved
        // back: a rest taken in the background leaves the shared record as it was.
        SaveInfo kept = infoToSave;
        Capture(restInfo_, restSidecar_);
        AddTimeline(restSidecar_);
        infoToSave = std::move(kept);
        haveRest_ = true;
    }
    wasAtRest_ = atRest;
}

void SaveScript::Tell(const char* name, const std::any* arg) {
    // The owners of level state are made with the level (the cube in its
    // controller's Awake) and stay for its life; what comes later (blocks,
    // bullets) answers neither: they are found once, shown or hidden, in
    // the order a broadcast reaches them, and told as a broadcast tells.
    if (!ownersFound_) {
        // A flag rather than a test for an empty list, so a level with no owners is not walked
        // again on each call.
        ownersFound_ = true;
        gameObject().Walk(true, [&](GameObject& o) {
            for (Behaviour* b : o.GetComponents<Behaviour>()) {
                const MethodTable& m = b->Methods();
                // Save is looked up as a plain call and Load as one with an argument, which is how
                // they are called below; a routine counts under either name.
                if (m.calls.count("Save") || m.callsWithArg.count("Load") || m.routines.count("Save") || m.routines.count("Load"))
                    owners_.push_back(o.RefTo(b));
            }
            return true;
        });
    }
    // Who is told is settled before the first call, so an owner that shows or hides another while
    // saving or loading does not change this round.
    std::vector<Behaviour*> shown;
    for (const Ref<Behaviour>& r : owners_)
        if (Behaviour* b = r.Get(); b && b->gameObject().activeInHierarchy()) shown.push_back(b);
    for (Behaviour* b : shown) {
        if (arg)
            b->CallByName(name, *arg);
        else
            b->CallByName(name);
    }
}

void SaveScript::Capture(SaveInfo& info, SaveSidecar& sidecar) {
    capturing = true;
    // Emptied before the owners write, so path histories from an earlier take cannot linger in the
    // record.
    infoToSave.pathHistories.clear();
    Tell("Save", nullptr);
    capturing = false;
    info = infoToSave;
    // The cell the cube stands on now, not the one of the last pause.
    Vec3Int cell = GameController::RoundedVectorInt(game->play->transform().position());
    info.playerPosition = {cell.x, cell.y, cell.z};
    sidecar = CaptureSidecar(engine(), *game);
}

// Must follow CaptureSidecar, whose result replaces the whole sidecar and would wipe the steps.
// With no assist in the scene the timeline is left empty.
void SaveScript::AddTimeline(SaveSidecar& sidecar) {
    sidecar.timeline.clear();
    if (auto* assist = engine().FindObjectOfType<AssistScript>())
        for (const TimelineStep& step : assist->timeline().steps()) sidecar.timeline.push_back({step.letters, step.count});
}

void SaveScript::OnSave() {
    Engine& e = engine();
    e.log.Log("save");
    bool ok = true;
    bool asAtRest = false;
    SaveSidecar sidecar;
    // A level at rest under the pause is written as it is now, and so is one with no controller or
    // no cube, for which no rest is ever kept.
    if (!game || !game->play || AtRestUnderPause(e)) {
        infoToSave.pathHistories.clear();
        BroadcastMessage(gameObject(), "Save");
        if (game) sidecar = CaptureSidecar(e, *game);
        AddTimeline(sidecar);
    } else if (haveRest_) {
        // Mid-move: the level as it stood before this move.
        asAtRest = true;
        // Record and sidecar are taken as a pair: the sidecar's tubes and fallen blocks point into
        // the record's block list by index, so the two must come from the same moment.
        infoToSave = restInfo_;
        sidecar = restSidecar_;
        e.log.Log("save: the level is moving; saved as it stood at its last rest");
    } else {
        // Nothing is written in this case, so a save already on disk stays as it was.
        e.log.Log("save failed: the level has not been at rest yet");
        ok = false;
    }
    if (ok) {
        // The sidecar first: if the save itself then fails, the sidecar names
        // bytes that are not beside it and is never read.
        const std::string path = SaveController::PathOf(e.dataDir, GameController::currentSceneIndex);
        // OnLoad compares this digest with the bytes of the file itself. A change to infoToSave
        // between here and SaveGame would make the next load drop the sidecar.
        sidecar.saveDigest = SaveSidecar::Digest(SaveController::Encode(infoToSave));
        std::string error;
        // A sidecar that cannot be written is logged but does not fail the save, since a load can
        // work from the record alone.
        if (!WriteFileAtomic(SaveSidecar::PathBeside(path), sidecar.Encode(), error)) e.log.Log("save state not written: " + error);
        ok = SaveController::SaveGame(e.dataDir, GameController::currentSceneIndex, infoToSave, e.log);
        if (ok) {
            restInfo_ = infoToSave;
            restSidecar_ = sidecar;
            haveRest_ = true;
        }
    }
    if (game) {
        game->saveFailed = !ok;
        // True only when the save went through and used the kept rest, so a failed save never
        // claims to have stored one.
        game->savedAsAtRest = ok && asAtRest;
        // The controller's routine runs on this script under a name, so a save or load made soon
        // after another ends the earlier cooldown before starting its own.
        StopCoroutine("SaveAndLoadCooldown");
        StartCoroutine(game->SaveAndLoadCooldown(true), "SaveAndLoadCooldown");
    }
}

void SaveScript::OnLoad() {
    Engine& e = engine();
    e.log.Log("load");
    std::optional<SaveInfo> r = SaveController::LoadGame(e.dataDir, GameController::currentSceneIndex, e.log);
    if (r) {
        // Each check runs only if those before it found nothing, so the later ones can count on
        // sound array lengths and text, and the log gets the first reason.
        std::string why = Check(*r);
        if (why.empty() && game) why = CheckSaveRecord(*r, *game);
        if (why.empty()) why = WhyNotRestorable(*r);
        if (!why.empty()) {
            e.log.Log("save file refused: " + why);
            // Dropping the record sends a refused save down the same way out as a missing one,
            // before the level has been touched or a cooldown started.
            r.reset();
        }
    }
    if (!r) {
        e.log.Log("NOT FOUND");
        return;
    }
    // The sidecar counts only beside the very bytes it was written with.
    const std::string path = SaveController::PathOf(e.dataDir, GameController::currentSceneIndex);
    std::optional<SaveSidecar> sidecar;
    std::string bytes, text;
    if (ReadFile(path, bytes) && FileExists(SaveSidecar::PathBeside(path)) && ReadFile(SaveSidecar::PathBeside(path), text)) {
        std::string why;
        sidecar = SaveSidecar::Decode(text, &why);
        if (!sidecar)
            e.log.Log("save state ignored: " + why);
        else if (sidecar->saveDigest != SaveSidecar::Digest(bytes))
            sidecar.reset();
    }

    RestoreFrom(*r, sidecar ? &*sidecar : nullptr);
    if (auto* assist = e.FindObjectOfType<AssistScript>()) assist->OnLevelLoaded(sidecar ? &sidecar->timeline : nullptr);
    if (game) {
        StopCoroutine("SaveAndLoadCooldown");
        StartCoroutine(game->SaveAndLoadCooldown(false), "SaveAndLoadCooldown");
    }
}

void SaveScript::Restore(const SaveInfo& info, const SaveSidecar& sidecar) {
    RestoreFrom(info, &sidecar);
    // What the load's cooldown gives back at its end: input (a fall for
    // good, say, had taken it).
    PlayerScript::restrictAllInput = false;
}

// The order matters: tasks under way are stopped first so they cannot act on the restored level,
// then the owners load, the devices are set, the board settles, and the remaining flags are set on
// the settled board. With no sidecar, both device steps work from the histories and the board
// instead.
void SaveScript::RestoreFrom(const SaveInfo& info, const SaveSidecar* sidecar) {
    Engine& e = engine();
    if (game) StopLevelTasks(e, *game);
    const std::any arg(info);
    Tell("Load", &arg);
    if (game) {
        if (sidecar)
            ApplySidecar(e, *game, *sidecar);
        else
            DeriveFromHistory(e, *game);
        SettleSilently(e, *game);
        if (sidecar)
            FinishFromSidecar(e, *game, *sidecar);
        else
            DeriveFlagsFromBoard(e, *game);
        // The restored level becomes the kept rest. LateUpdate would miss it if the level was at
        // rest both before and after the load, and a save made during the next move would then
        // write the level from before the load.
        if (game->play) {
            restInfo_ = info;
            restSidecar_ = sidecar ? *sidecar : CaptureSidecar(e, *game);
            haveRest_ = true;
        }
    }
}

// Looks at the record by itself, with no level at hand; CheckSaveRecord compares it with the level
// afterwards.
std::string SaveScript::Check(const SaveInfo& info) {
    if (info.playerPosition.size() != 3) return "playerPosition does not hold three numbers";
    size_t n = info.playerMoveHistory_Directions.size();
    if (info.playerMoveHistory_heights.size() != n || info.playerMoveHistory_playerColorIndexes.size() != n)
        return "the player's history arrays differ in length";
    // Directions are 1 and 2 with either sign, so 0 is refused here and in the block histories
    // below.
    for (int32_t d : info.playerMoveHistory_Directions)
        if (d != -2 && d != -1 && d != 1 && d != 2) return "a player history direction is not a direction";
    // Each key owns three values in a row: 2 keys need exactly 6 values, and 5 or 7 are refused.
    if (info.teleportHistoryValues.size() != info.teleportHistoryKeys.size() * 3)
        return "teleport history values are not three per key";
    std::string why;
    std::vector<BlockEntryText> blocks;
    if (!MoveablesInfoText::Read(info.moveablesInfo, blocks, &why)) return "moveablesInfo: " + why;
    for (const BlockEntryText& b : blocks)
        for (const BlockHistoryText& h : b.history)
            if (h.direction != -2 && h.direction != -1 && h.direction != 1 && h.direction != 2)
                return "a block history direction is not a direction";
    // The parsed paths are dropped; they are read only to learn whether the text follows its
    // grammar.
    std::vector<PathHistoryText> paths;
    if (!PathHistoriesText::Read(info.pathHistories, paths, &why)) return "pathHistories: " + why;
    return {};
}

}  // namespace tumble
