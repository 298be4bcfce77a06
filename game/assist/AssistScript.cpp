#include "game/assist/AssistScript.h"

#include "platform/storage/settings_store.h"

#include "game/assist/Solver.h"
#include "game/board/MoveableScript.h"
#include "game/devices/TubeScript.h"
#include "game/level/GameController.h"
#include "game/level/LevelState.h"
#include "game/player/PlayerScript.h"
#include "platform/data/content_loader.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tumble {

namespace {

void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

int Launches(const std::string& letters) { return static_cast<int>(std::count(letters.begin(), letters.end(), 'R')); }

// Turns the arrow (which points along +x) towards a move's direction.
float YawOf(Direction d) {
    switch (d) {
        case Direction::Right: return 0;
        case Direction::Forward: return -90;
        case Direction::Left: return 180;
        case Direction::Back: return 90;
    }
    return 0;
}

// Nothing under way that could still change the state: the level at rest,
// or the cube falling for good (caught by a spike: nothing to land on and no
// fall to undo by itself), which only a rewind or a restart mends.
bool Settled(Engine& e, const GameController& gc) {
    if (LevelAtRest(e)) return true;
    const PlayerScript* p = gc.play;
    if (!p || !PlayerScript::isFall || p->isBlockBelow || !PlayerScript::allowRotate || !PlayerScript::moveQueue.empty())
        return false;
    if (!gc.allowRewind || e.scheduler().CountNamed("Invoke:RevertFallForRewind") > 0) return false;
    for (const MoveableScript* m : gc.moveables)
        if (m->stillMoving) return false;
    return true;
}

}  // namespace

AssistScript::AssistScript(const AssistScript& other)
    : BehaviourOf<AssistScript>(other),
      redoButton(other.redoButton),
      undoRestartButton(other.undoRestartButton),
      hintText(other.hintText),
      assistsUsedText(other.assistsUsedText),
      hintButton(other.hintButton),
      solutionButton(other.solutionButton),
      hintArrow(other.hintArrow),
      hintSeconds(other.hintSeconds),
      hintMaxStates(other.hintMaxStates),
      hintMaxDepth(other.hintMaxDepth),
      searchFramesPerSecond(other.searchFramesPerSecond) {}

const MethodTable& AssistScript::Methods() const {
    static const MethodTable t = MethodTableOf<AssistScript>()
                                     .Call("RedoButton", &AssistScript::RedoButton)
                                     .Call("UndoRestartButton", &AssistScript::UndoRestartButton)
                                     .Call("HintButton", &AssistScript::HintButton)
                                     .Call("WatchSolutionButton", &AssistScript::WatchSolutionButton);
    return t;
}

WinningPaths& AssistScript::Known(const std::string& contentDir, int buildIndex) {
    static thread_local std::map<std::pair<std::string, int>, WinningPaths> known;
    return known[{contentDir, buildIndex}];
}

bool AssistScript::StoredSolution(Engine& engine, int buildIndex, std::string& out, std::string& error) {
    const auto& list = engine.buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        error = "no scene with build index " + std::to_string(buildIndex);
        return false;
    }
    std::string file = engine.contentDir + "/scenes/" + list[static_cast<size_t>(buildIndex)];
    try {
        Json doc = ContentLoader::ReadJson(file);
        if (!doc.contains("solution") || !doc["solution"].is_string()) {
            error = file + ": no \"solution\" string";
            return false;
        }
        out = doc["solution"].get<std::string>();
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}

void AssistScript::Awake() {
    // The level controller wakes first (it is the level root's first child),
    // so the controls work even before this object's first frame.
    if (GameObject* gc = engine().FindWithTag("GameController")) game_ = gc->GetComponent<GameController>();
    buildIndex_ = engine().activeBuildIndex();
    Say("");
    Show(undoRestartButton, false);
}

bool HintsOffered(const SettingsStore& extras) { return !extras.HasKey(kHintsKey) || extras.GetInt(kHintsKey) != 0; }

void AssistScript::Start() {
    Engine& e = engine();
    if (!HintsOffered(e.extras())) {
        Show(hintButton, false);
        Show(solutionButton, false);
    }

    StartTrace();

    // A reload of this level in this very frame: a restart, or the wish to watch.
    AssistCarry c = std::exchange(carry, AssistCarry{});
    if (c.buildIndex != buildIndex_ || c.frame != e.time.frameCount) return;
    if (c.kind == AssistCarry::Kind::Watch) {
        std::string moves, why;
        if (!StoredSolution(e, buildIndex_, moves, why)) {
            e.log.Log("AssistScript: " + why);
            return;
        }
        hintsUsed_ = c.hintsUsed;
        watched_ = true;
        replay_.Begin(e, moves, Replay::Speed::Normal);
        Say("Watching the solution");
    } else if (c.kind == AssistCarry::Kind::Restarted && !c.actions.empty()) {
        undoActions_ = std::move(c.actions);
        undoRedo_ = std::move(c.redo);
        hintsUsed_ = c.hintsUsed;
        Show(undoRestartButton, true);
    }
}

void AssistScript::Update() {
    const InputState& in = engine().input;
    if (in.GetKeyDown(Key::Y)) RedoButton();
    if (in.GetKeyDown(Key::H)) HintButton();
}

void AssistScript::LateUpdate() {
    if (!game_ || !game_->play) return;
    Engine& e = engine();
    timeline_.Observe(e, *game_->play);
    if (trace_.searching() && trace_.Poll()) {
        const SolveResult& r = trace_.result();
        if (r.outcome == SolveResult::Outcome::Solved && !r.pathKeys.empty())
            Known(e.contentDir, buildIndex_).Add(r.pathKeys, r.solution);
        else
            e.log.Log("AssistScript: the stored solution could not be played: " + r.error);
        traced_ = true;
    }

    if (!replay_.playing()) {
        replay_.Stop();
        if (undoing_) {
            // The replay has put the level back where the player left it, redo list and all.
            undoing_ = false;
            timeline_.SetRedo(std::move(undoRedo_));
            undoRedo_.clear();
        }
        if (watched_ && hintText && hintText->text == "Watching the solution") Say("");
    }
    // A move in the restarted level means the player has moved on.
    if (!undoActions_.empty() && !timeline_.steps().empty() && !undoing_) {
        undoActions_.clear();
        undoRedo_.clear();
        Show(undoRestartButton, false);
    }

    if (game_->OwedLaunchDue() && game_->ReadyForMove() && !game_->isWin) {
        // The launches of a redone step, as the R key makes them: every tube
        // at once, after the redone move and before anything pressed since.
        game_->FireLaunches(false);
        timeline_.AddLaunch();
        --game_->launchesOwed;
    }

    // The detectors beside the cube see where it came to rest a frame or two
    // after the level counts as at rest: states are taken once they have (as
    // the solver takes its own).
    const bool settled = Settled(e, *game_) && timeline_.generation() == settledGeneration_;
    // A change of steps (a move, a rewind, a launch) leaves the keys of the
    // steps before this one as they were; this one is taken again.
    if (timeline_.generation() != settledGeneration_) stepKeys_.resize(std::min(stepKeys_.size(), timeline_.steps().size()));
    restFrames_ = settled ? restFrames_ + 1 : 0;
    settledGeneration_ = timeline_.generation();
    const bool looked = restFrames_ > kSolverSettleFrames;
    // Only as the solver takes its states: a state taken before the detectors
    // have looked may hold what they saw before. Steps given too quickly for
    // that are found by playing the steps again when they are needed.
    if (!Solver::playing && looked && timeline_.generation() != recorded_) RecordHere();
    if (hintWanted_ && traced_ && looked) StartHintSearch();
    if (search_.searching() && timeline_.generation() != hintGeneration_) {
        // The cube moved on: the answer would be for a position gone.
        search_.Cancel();
        Say("");
    }
    if (search_.searching() && search_.Poll()) {
        if (std::exchange(replayingSteps_, false))
            SayLost(lostProven_, search_.result().pathKeys);
        else
            ShowHint(search_.result());
    }
    if (hintShown_ && timeline_.generation() != shownGeneration_) HideHint();

    if (redoButton) redoButton->interactable = CanRedo();

    if (game_->isWin && !sawWin_) {
        sawWin_ = true;
        hintWanted_ = false;
        search_.Cancel();
        HideHint();
        ShowAssistsUsed();
    }
}

void AssistScript::OnDestroy() {
    search_.Cancel();
    trace_.Cancel();
    replay_.Stop();
    // The level is being left; if it is loaded again in this same frame, that was a restart.
    AssistCarry c;
    c.buildIndex = buildIndex_;
    c.frame = engine().time.frameCount;
    c.hintsUsed = hintsUsed_;
    if (watchRequested_) {
        c.kind = AssistCarry::Kind::Watch;
    } else if (!sawWin_) {
        c.kind = AssistCarry::Kind::Restarted;
        // Restarted again before moving: the restart before still waits to be undone.
        bool offered = !undoActions_.empty();
        c.actions = offered ? undoActions_ : timeline_.Actions();
        c.redo = offered ? undoRedo_ : timeline_.redo();
    }
    carry = std::move(c);
}

GameObject* AssistScript::shownArrow() const {
    GameObject* a = arrow_.Get();
    return a && !a->isMarkedForDestroy() ? a : nullptr;
}

bool AssistScript::CanRedo() const {
    if (!timeline_.CanRedo() || !game_ || game_->isWin || replay_.playing() || game_->launchesOwed > 0) return false;
    // When a move key would be read; a redo pressed before the level has come
    // to rest waits in the queue, as a move does.
    return PlayerScript::allowRotate && PlayerScript::moveQueue.empty() && !PlayerScript::restrictAllInput &&
           !PlayerScript::isFall && game_->allowRewind && !game_->rewindRunning;
}

void AssistScript::OnLevelLoaded(const std::vector<SaveSidecar::Step>* steps) {
    std::vector<TimelineStep> kept;
    if (steps)
        for (const SaveSidecar::Step& s : *steps) kept.push_back({s.letters, s.count});
    if (game_ && game_->play) timeline_.Loaded(game_->play->moveHistory, steps ? &kept : nullptr);
    stepKeys_.clear();
    replay_.Stop();
    hintWanted_ = false;
    search_.Cancel();
    HideHint();
    Say("");
    if (game_) game_->launchesOwed = 0;
    undoing_ = false;
    undoActions_.clear();
    undoRedo_.clear();
    Show(undoRestartButton, false);
}

void AssistScript::RedoButton() {
    if (!CanRedo()) return;
    TimelineStep s = timeline_.TakeRedo();
    Direction d;
    if (!s.letters.empty() && MoveTimeline::DirectionOf(s.letters[0], d)) {
        // Queued as the keys queue a move: from the height the cube stands at.
        PlayerScript& p = *game_->play;
        Transform* body = p.transform().GetChild(0);
        float y = body ? body->position().y : p.transform().position().y;
        PlayerScript::moveQueue.emplace_back(d, RoundHalfEven(y), false);
    }
    game_->OweLaunches(Launches(s.letters));
    HideHint();
}

void AssistScript::UndoRestartButton() {
    if (!CanUndoRestart() || !timeline_.steps().empty() || !LevelAtRest(engine())) return;
    undoing_ = true;
    std::string moves = std::move(undoActions_);
    undoActions_.clear();
    Show(undoRestartButton, false);
    HideHint();
    replay_.Begin(engine(), std::move(moves), Replay::Speed::AtOnce);
}

void AssistScript::HintButton() {
    if (!HintsOffered(engine().extras())) return;
    if (!game_ || game_->isWin || replay_.playing() || HintSearching()) return;
    HideHint();
    hintWanted_ = true;
    asked_ = std::chrono::steady_clock::now();
    answer_ = HintAnswer{};
    if (!traced_) StartTrace();
    Say("Looking for a hint...");
}

void AssistScript::WatchSolutionButton() {
    if (!HintsOffered(engine().extras())) return;
    if (!game_ || replay_.playing()) return;
    std::string moves, why;
    if (!StoredSolution(engine(), buildIndex_, moves, why)) {
        engine().log.Log("AssistScript: " + why);
        Say("This level has no stored solution");
        return;
    }
    watchRequested_ = true;
    search_.Cancel();
    game_->Restart();
}

void AssistScript::Say(const std::string& text) {
    answer_.text = text;
    if (hintText) hintText->text = text;
}

void AssistScript::StartTrace() {
    if (traced_ || trace_.searching() || Solver::playing) return;
    Engine& e = engine();
    std::string moves, why;
    if (!HintsOffered(e.extras()) || !Known(e.contentDir, buildIndex_).empty() ||
        !StoredSolution(e, buildIndex_, moves, why)) {
        // Known already this session, or nothing stored: hints search from scratch.
        traced_ = true;
        return;
    }
    HintSearch::Request r;
    r.kind = HintSearch::Request::Kind::Trace;
    r.contentDir = e.contentDir;
    r.buildIndex = buildIndex_;
    for (char c : moves) r.steps.emplace_back(1, c);
    trace_.Start(std::move(r));
}

void AssistScript::RecordHere() {
    recorded_ = timeline_.generation();
    const size_t n = timeline_.steps().size();
    stepKeys_.resize(n + 1);
    stepKeys_[n] = SolverStateKey(engine());
}

void AssistScript::StartHintSearch() {
    hintWanted_ = false;
    replayingSteps_ = false;
    hintGeneration_ = timeline_.generation();
    hintStartKey_ = SolverStateKey(engine());
    const WinningPaths& known = Known(engine().contentDir, buildIndex_);
    if (const WinningStep* step = known.Find(hintStartKey_)) {
        // On a known way: its next move, in this very frame.
        answer_.onPath = true;
        hintShown_ = true;
        shownGeneration_ = hintGeneration_;
        ShowMove(step->move);
        return;
    }
    HintSearch::Request r;
    r.contentDir = engine().contentDir;
    r.buildIndex = buildIndex_;
    // The moves alone replay quickest; every control given, rewinds and all, replays exactly.
    r.starts = {timeline_.Letters(), timeline_.Actions()};
    r.stateKey = hintStartKey_;
    r.limits.maxStates = hintMaxStates;
    r.limits.maxDepth = hintMaxDepth;
    r.limits.maxSeconds = hintSeconds;
    r.known = known;
    search_.Start(std::move(r));
}

void AssistScript::ShowHint(const SolveResult& r) {
    if (timeline_.generation() != hintGeneration_) {
        // The player moved while it was searched for: it no longer applies.
        Say("");
        return;
    }
    hintShown_ = true;
    shownGeneration_ = hintGeneration_;
    answer_.states = r.explored;
    using Outcome = SolveResult::Outcome;
    if (r.outcome == Outcome::Failed) {
        engine().log.Log("AssistScript: hint search failed: " + r.error);
        Say("No hint: the level could not be searched");
        return;
    }
    if (r.startKey != hintStartKey_) {
        engine().log.Log("AssistScript: the moves so far do not replay to this state; no hint");
        Say("No hint for this position");
        return;
    }
    if (r.outcome != Outcome::Solved) {
        lostProven_ = r.outcome == Outcome::Unsolvable;
        // Steps the player gave before the level came to rest were never
        // seen at rest: they are played again, as the solver plays, for
        // their keys (from a load: the level as it stands is left alone).
        bool unseen = false;
        for (size_t i = 0; i < timeline_.steps().size(); ++i) unseen = unseen || i >= stepKeys_.size() || stepKeys_[i].empty();
        if (!unseen || timeline_.rebuilt()) return SayLost(lostProven_, {});
        HintSearch::Request h;
        h.kind = HintSearch::Request::Kind::Trace;
        h.contentDir = engine().contentDir;
        h.buildIndex = buildIndex_;
        for (const TimelineStep& step : timeline_.steps()) h.steps.push_back(step.letters);
        // (The same search's solver: the browser keeps one engine for it, not two.)
        search_.Start(std::move(h));
        replayingSteps_ = true;
        return;
    }
    if (r.solution.empty()) {
        Say("");
        return;
    }
    // The way found leads to a win too: the next hint along it needs no search.
    Known(engine().contentDir, buildIndex_).Add(r.pathKeys, r.solution, r.joinedRemaining);
    ShowMove(r.solution[0]);
}

void AssistScript::ShowMove(char move) {
    answer_.move = move;
    answer_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked_).count();
    ++hintsUsed_;
    Direction d;
    if (!MoveTimeline::DirectionOf(move, d)) {
        Say("Hint: launch (R)");
        return;
    }
    Say("Hint: roll the way the arrow points");
    if (!hintArrow || !game_->play) return;
    // Over the cube, clear of the symbol on its top, a little towards the way to go.
    Vec3 at = RoundVec(game_->play->transform().position()) + Vec3(0, 0.8f, 0) + StepOf(d) * 0.25f;
    GameObject& a = engine().Instantiate(*hintArrow, at, AngleAxis(YawOf(d), {0, 1, 0}), &game_->LevelRoot());
    arrow_ = a.SelfRef();
}

void AssistScript::SayLost(bool proven, const std::vector<std::string>& replayed) {
    answer_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked_).count();
    // The newest state of the player's own on a known way, counted in rewinds from here.
    const WinningPaths& known = Known(engine().contentDir, buildIndex_);
    const size_t here = timeline_.steps().size();
    auto onWay = [&](size_t i) {
        return (i < stepKeys_.size() && !stepKeys_[i].empty() && known.Find(stepKeys_[i])) ||
               (i < replayed.size() && known.Find(replayed[i]));
    };
    for (size_t i = here; i-- > 0;)
        if (onWay(i)) {
            answer_.rewinds = static_cast<int>(here - i);
            break;
        }
    std::string text = proven ? "No solution from here: rewind or restart" : "No way to a win found from here: rewind or restart";
    if (answer_.rewinds == 1) text += " (1 rewind leads back to a way to win)";
    if (answer_.rewinds > 1) text += " (" + std::to_string(answer_.rewinds) + " rewinds lead back to a way to win)";
    Say(text);
}

void AssistScript::HideHint() {
    if (arrow_) engine().Destroy(*arrow_);
    arrow_ = {};
    if (hintShown_) Say("");
    hintShown_ = false;
}

void AssistScript::ShowAssistsUsed() {
    if (!assistsUsedText) return;
    std::string text;
    if (hintsUsed_ > 0) text = "Hints used: " + std::to_string(hintsUsed_);
    if (watched_) text += std::string(text.empty() ? "" : ", ") + "Solution watched";
    assistsUsedText->text = text;
}

}  // namespace tumble
