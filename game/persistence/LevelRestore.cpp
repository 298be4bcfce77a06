#include "game/persistence/LevelRestore.h"

#include "game/board/ButtonScript.h"
#include "game/board/CollapseScript.h"
#include "game/board/DisintegrationScript.h"
#include "game/board/MoveableScript.h"
#include "game/board/PathMapTo3D.h"
#include "game/devices/BulletScript.h"
#include "game/devices/BulletSpawnerScript.h"
#include "game/devices/ColorController.h"
#include "game/devices/GoalBlockScript.h"
#include "game/devices/SpikeScript.h"
#include "game/devices/DoNotInheritParentRotation.h"
#include "game/devices/TeleportScript.h"
#include "game/devices/TubeScript.h"
#include "game/level/GameController.h"
#include "game/level/LevelState.h"
#include "game/persistence/MoveablesInfoText.h"
#include "game/persistence/SaveInfo.h"
#include "game/player/DetectorScript.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"

#include <cmath>
#include <map>

namespace tumble {

namespace {

// The lowest key a history holds: launches made before the first move
// belong to the step before it, -1.
constexpr int32_t kFirstKey = -1;

// Where the physics world last saw an object: a moving frame behind where it
// stands at the end of the frame.
Vec3 SeenAt(Engine& engine, GameObject& o) {
    Collider* c = o.GetComponentInChildren<Collider>();
    Aabb last;
    if (!c || !engine.physics.LastBounds(*c, last)) return o.transform().position();
    Aabb now = c->WorldBounds();
    return o.transform().position() + ((last.min + last.max) - (now.min + now.max)) * 0.5f;
}

// The level's devices of a kind, found once per level (they are part of the
// level and stay for its life; only bullets come and go): the level's rest is
// taken after every move, and looking through every object each time would
// cost a few frames' worth.
template <class T>
std::vector<T*> DevicesOf(Engine& engine, GameController& game);

// The carriers bullets paint besides the cube and the blocks: each goal's
// (on the goal behaviour's parent) and each spike's, in that order.
std::vector<ColorController*> PaintedCarriers(Engine& engine, GameController& game);

// Every behaviour of a kind in the level, shown or hidden (a button on a
// path that is off is still the level's), in object order.
template <class T>
std::vector<T*> AllOf(Engine& engine) {
    std::vector<T*> out;
    for (T* t : engine.FindComponents<T>(true))
        if (!t->gameObject().isMarkedForDestroy()) out.push_back(t);
    return out;
}

Vec3Int CellOf(Vec3 p) { return GameController::RoundedVectorInt(p); }

Vec3Int PadCell(TeleportScript& t) {
    Transform* marker = t.transform().GetChild(0);
    return CellOf(marker ? marker->position() : t.transform().position());
}

bool Whole(float v) { return std::isfinite(v) && v == std::round(v); }

// What `find` gives for `owner`, found once per owner and kept by handles
// that know when their object is gone; of those still there, the ones `keep`
// takes. Each caller's `find` is a type of its own, so each has its own list.
template <class T, class Find, class Keep>
std::vector<T*> FoundOnce(GameObject& owner, Find find, Keep keep) {
    struct Cache {
        Ref<GameObject> owner;
        std::vector<Ref<T>> found;
    };
    static thread_local Cache cache;
    if (!cache.owner || cache.owner.Get() != &owner) {
        cache.owner = owner.SelfRef();
        cache.found.clear();
        for (T* t : find()) cache.found.push_back(t->gameObject().RefTo(t));
    }
    std::vector<T*> out;
    for (const Ref<T>& r : cache.found)
        if (T* t = r.Get(); t && keep(*t)) out.push_back(t);
    return out;
}

// The level's devices of a kind, shown or hidden: made with the level, so
// found once per level.
template <class T>
std::vector<T*> DevicesOf(Engine& engine, GameController& game) {
    return FoundOnce<T>(
        game.gameObject(), [&] { return AllOf<T>(engine); },
        [](const T& t) { return !t.gameObject().isMarkedForDestroy(); });
}

std::vector<ColorController*> PaintedCarriers(Engine& engine, GameController& game) {
    std::vector<ColorController*> out;
    for (GoalBlockScript* g : DevicesOf<GoalBlockScript>(engine, game))
        if (GameObject* parent = g->gameObject().parentObject())
            if (auto* c = parent->GetComponent<ColorController>()) out.push_back(c);
    for (SpikeScript* sp : DevicesOf<SpikeScript>(engine, game))
        if (auto* c = sp->gameObject().GetComponent<ColorController>()) out.push_back(c);
    return out;
}

// The holders under the cube that keep their own world turn, shown or
// hidden: found once per cube (nothing is put under it during play, and a
// restore runs after every state the solver expands).
std::vector<DoNotInheritParentRotation*> UprightHolders(PlayerScript& p) {
    return FoundOnce<DoNotInheritParentRotation>(
        p.gameObject(), [&] { return p.gameObject().GetComponentsInChildren<DoNotInheritParentRotation>(true); },
        [](const DoNotInheritParentRotation&) { return true; });
}

// Only spawners make bullets: a level without one has none to look for.
bool MakesBullets(Engine& engine, GameController& game) { return !DevicesOf<BulletSpawnerScript>(engine, game).empty(); }

// The bullets in flight, shown or hidden.
std::vector<BulletScript*> Bullets(Engine& engine, GameController& game) {
    return MakesBullets(engine, game) ? AllOf<BulletScript>(engine) : std::vector<BulletScript*>{};
}

}  // namespace

std::string WhyNotRestorable(const SaveInfo& info) {
    if (info.playerIsFall) return "the player was falling";
    const int32_t n = info.moveCount;
    if (n < 0) return "a negative move count";
    if (static_cast<size_t>(n) != info.playerMoveHistory_Directions.size())
        return "the move count " + std::to_string(n) + " disagrees with the player's history of " +
               std::to_string(info.playerMoveHistory_Directions.size()) + " moves";
    for (int32_t k : info.teleportHistoryKeys)
        if (k < 1 || k > n) return "a teleport under move " + std::to_string(k) + " of " + std::to_string(n);
    std::vector<BlockEntryText> blocks;
    if (MoveablesInfoText::Read(info.moveablesInfo, blocks))
        for (const BlockEntryText& b : blocks) {
            if (!b.isFall && !(Whole(b.position.x) && Whole(b.position.y) && Whole(b.position.z)))
                return "a block between cells (moving or falling)";
            // A launched block taken back with its launch stays in the list, fallen and with no past.
            if (b.moveCountAtSpawnTime > n && !(b.isFall && b.history.empty())) return "a block made after the move count";
            for (const BlockHistoryText& h : b.history)
                if (h.move < kFirstKey || h.move > n) return "a block push under move " + std::to_string(h.move) + " of " + std::to_string(n);
        }
    std::vector<PathHistoryText> paths;
    if (PathHistoriesText::Read(info.pathHistories, paths))
        for (const PathHistoryText& p : paths)
            for (const auto& [move, on] : p.entries)
                if (move < kFirstKey || move > n) return "a path switch under move " + std::to_string(move) + " of " + std::to_string(n);
    return {};
}

bool AtRestUnderPause(Engine& engine) {
    if (engine.scheduler().CountNamed("Rewind") > 0 || engine.scheduler().CountNamed("UndoFall") > 0) return false;
    const bool held = PlayerScript::restrictAllInput;
    PlayerScript::restrictAllInput = false;
    const bool rest = LevelAtRest(engine);
    PlayerScript::restrictAllInput = held;
    return rest;
}

void StopLevelTasks(Engine& engine, GameController& game) {
    // A rewind step (or a fall's own undo), and the rewind's hold on play.
    game.StopCoroutine("Rewind");
    game.StopCoroutine("UndoFall");
    game.allowRewind = true;
    game.rewindRunning = false;
    game.rewindUndoing = false;
    // The player's roll, its quarter turn, a fall, the delayed undo of a fall
    // and the landing's delayed release.
    if (PlayerScript* p = game.play) {
        p->StopAllCoroutines();
        p->CancelInvoke("UndoFallByItself");
        p->fallUndoPending = false;
        p->rolling = false;
        p->flagsStale = true;
        const bool midRoll = p->movePlayerToTargetPos || p->rotateToTargetRotation;
        p->movePlayerToTargetPos = false;
        p->rotateToTargetRotation = false;
        p->rotationTimer = 0;
        p->isBlockBelow = false;
        if (midRoll) p->transform().SetRotation(Quat(1, 0, 0, 0));
    }
    PlayerScript::allowRotate = true;
    PlayerScript::currentlyRewinding = false;
    PlayerScript::justFell = false;
    PlayerScript::moveQueue.clear();
    // The blocks of now: their slides, falls, recoveries and disintegrations
    // end, and they leave play at once, so nothing meets them before they go.
    for (MoveableScript* m : game.moveables) {
        m->StopAllCoroutines();
        if (m->disintegration) m->disintegration->StopAllCoroutines();
        if (GameObject* root = m->gameObject().parentObject()) root->SetActive(false);
    }
    for (TeleportScript* t : DevicesOf<TeleportScript>(engine, game)) t->StopAllCoroutines();
    for (TubeScript* t : DevicesOf<TubeScript>(engine, game)) {
        t->AbandonLaunches();
        t->launchPending = false;
    }
    game.launchesOwed = 0;
    for (DetectorScript* d : DevicesOf<DetectorScript>(engine, game)) d->StopAllCoroutines();
    // Bullets in flight belong to the level left behind.
    for (BulletScript* b : Bullets(engine, game)) {
        b->gameObject().SetActive(false);
        engine.Destroy(b->gameObject());
    }
}

SaveSidecar CaptureSidecar(Engine& engine, GameController& game) {
    SaveSidecar s;
    if (game.play) s.cubeRotation = game.play->transform().rotation();
    s.justFell = PlayerScript::justFell;
    s.allowForward = PlayerScript::allowForward;
    s.allowBack = PlayerScript::allowBack;
    s.allowLeft = PlayerScript::allowLeft;
    s.allowRight = PlayerScript::allowRight;
    for (CollapseScript* c : DevicesOf<CollapseScript>(engine, game)) {
        SaveSidecar::Tile t{CellOf(c->OriginalPosition()), c->Fallen(), c->MoveWhenFell()};
        if (t.fallen) {
            t.hasFall = true;
            t.at = c->transform().position();
            t.seen = SeenAt(engine, c->gameObject());
            t.velocity = c->FallVelocity();
        }
        s.tiles.push_back(t);
    }
    for (ButtonScript* b : DevicesOf<ButtonScript>(engine, game)) s.buttons.push_back({CellOf(b->transform().position()), b->used()});
    for (TeleportScript* t : DevicesOf<TeleportScript>(engine, game)) s.pads.push_back({PadCell(*t), t->allowTeleport});
    for (PathMapTo3D* p : DevicesOf<PathMapTo3D>(engine, game)) s.paths.push_back({p->gameObject().name, p->currentlyEnabled});
    for (TubeScript* t : DevicesOf<TubeScript>(engine, game)) {
        SaveSidecar::Tube tube{CellOf(t->transform().position()), {}};
        for (size_t i = 0; i < game.moveables.size(); ++i)
            if (GameObject* root = game.moveables[i]->gameObject().parentObject())
                if (t->Made(*root)) tube.blocks.push_back(static_cast<int32_t>(i));
        s.tubes.push_back(std::move(tube));
    }
    for (size_t i = 0; i < game.moveables.size(); ++i)
        if (game.moveables[i]->isFall) {
            const MoveableScript::FallOrigin o = game.moveables[i]->OriginOfFall();
            s.fallen.push_back({static_cast<int32_t>(i), o.cell, o.eulers, o.colorIndex});
        }
    if (MakesBullets(engine, game))
        for (BulletScript* b : engine.FindObjectsOfType<BulletScript>()) {
            ColorController* carrier = b->gameObject().GetComponent<ColorController>();
            s.bullets.push_back({b->transform().position(), SeenAt(engine, b->gameObject()), b->transform().eulerAngles().y,
                                 carrier ? carrier->thisColorIndex : 0});
        }
    for (BulletSpawnerScript* sp : DevicesOf<BulletSpawnerScript>(engine, game))
        s.spawners.push_back({CellOf(sp->transform().position()), sp->SecondsSinceLastShot()});
    for (ColorController* c : PaintedCarriers(engine, game)) s.painted.push_back({CellOf(c->transform().position()), c->thisColorIndex});
    s.hasWalkable = true;
    for (const auto& [key, supports] : game.allowedLocations) s.walkable.push_back({CellOf(key), supports});
    return s;
}

static void RestoreBullets(Engine& engine, GameController& game, const SaveSidecar& s);

void ApplySidecar(Engine& engine, GameController& game, const SaveSidecar& s) {
    auto fits = [&](const char* what, size_t have, size_t want, auto cellAt, auto savedCell) {
        bool ok = have == want;
        for (size_t i = 0; ok && i < have; ++i) ok = cellAt(i) == savedCell(i);
        if (!ok) engine.log.Log(std::string("save state: the ") + what + " do not fit this level; left as they are");
        return ok;
    };
    if (game.play) game.play->transform().SetRotation(s.cubeRotation);
    PlayerScript::justFell = s.justFell;
    auto tiles = DevicesOf<CollapseScript>(engine, game);
    if (fits("collapsing tiles", tiles.size(), s.tiles.size(), [&](size_t i) { return CellOf(tiles[i]->OriginalPosition()); },
             [&](size_t i) { return s.tiles[i].cell; }))
        for (size_t i = 0; i < tiles.size(); ++i) {
            const SaveSidecar::Tile& t = s.tiles[i];
            tiles[i]->Restore(t.fallen, t.moveWhenFell, t.hasFall ? &t.seen : nullptr, t.velocity);
        }
    auto buttons = DevicesOf<ButtonScript>(engine, game);
    if (fits("buttons", buttons.size(), s.buttons.size(), [&](size_t i) { return CellOf(buttons[i]->transform().position()); },
             [&](size_t i) { return s.buttons[i].cell; }))
        for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetUsed(s.buttons[i].used);
    auto pads = DevicesOf<TeleportScript>(engine, game);
    if (fits("teleporters", pads.size(), s.pads.size(), [&](size_t i) { return PadCell(*pads[i]); },
             [&](size_t i) { return s.pads[i].cell; }))
        for (size_t i = 0; i < pads.size(); ++i) pads[i]->allowTeleport = s.pads[i].allowTeleport;
    // A path's state: its history keeps only the first switch of a move.
    for (PathMapTo3D* p : DevicesOf<PathMapTo3D>(engine, game))
        for (const SaveSidecar::Path& saved : s.paths)
            if (saved.name == p->gameObject().name) {
                if (p->currentlyEnabled != saved.enabled) p->SetPathActive(saved.enabled, true, false);
                break;
            }
    RestoreBullets(engine, game, s);
    auto painted = PaintedCarriers(engine, game);
    if (fits("goals and spikes", painted.size(), s.painted.size(), [&](size_t i) { return CellOf(painted[i]->transform().position()); },
             [&](size_t i) { return s.painted[i].cell; }))
        for (size_t i = 0; i < painted.size(); ++i) painted[i]->SetColor(s.painted[i].colorIndex);
    // Last: the cells as they were, whatever the paths and tiles above gave.
    if (s.hasWalkable) {
        // Taken from this very map (the usual case: paths and tiles turn
        // cells on and off, none comes or goes), the cells are set in place.
        bool same = game.allowedLocations.size() == s.walkable.size();
        auto it = game.allowedLocations.begin();
        for (size_t i = 0; same && i < s.walkable.size(); ++i, ++it) same = it->first == Vec3(s.walkable[i].key);
        if (same) {
            it = game.allowedLocations.begin();
            for (const SaveSidecar::WalkableCell& c : s.walkable) (it++)->second = c.supports;
        } else {
            game.allowedLocations.clear();
            for (const SaveSidecar::WalkableCell& c : s.walkable) game.allowedLocations[Vec3(c.key)] = c.supports;
        }
    }
    auto tubes = DevicesOf<TubeScript>(engine, game);
    if (fits("launch tubes", tubes.size(), s.tubes.size(), [&](size_t i) { return CellOf(tubes[i]->transform().position()); },
             [&](size_t i) { return s.tubes[i].cell; }))
        for (size_t i = 0; i < tubes.size(); ++i)
            for (int32_t b : s.tubes[i].blocks)
                if (b >= 0 && static_cast<size_t>(b) < game.moveables.size())
                    if (GameObject* root = game.moveables[static_cast<size_t>(b)]->gameObject().parentObject()) tubes[i]->Adopt(*root);
    for (const SaveSidecar::Fallen& f : s.fallen)
        if (f.block >= 0 && static_cast<size_t>(f.block) < game.moveables.size() && game.moveables[static_cast<size_t>(f.block)]->isFall)
            game.moveables[static_cast<size_t>(f.block)]->SetOriginOfFall({f.cellLeft, f.eulers, f.colorIndex});
}

// Bullets go after StopLevelTasks has taken the old ones away.
static void RestoreBullets(Engine& engine, GameController& game, const SaveSidecar& s) {
    auto spawners = DevicesOf<BulletSpawnerScript>(engine, game);
    bool fit = spawners.size() == s.spawners.size();
    for (size_t i = 0; fit && i < spawners.size(); ++i) fit = CellOf(spawners[i]->transform().position()) == s.spawners[i].cell;
    if (!fit) {
        if (!spawners.empty() || !s.spawners.empty()) engine.log.Log("save state: the bullet spawners do not fit this level; left as they are");
        return;
    }
    const Template* bullet = nullptr;
    for (size_t i = 0; i < spawners.size(); ++i) {
        spawners[i]->Rephase(s.spawners[i].sinceShot);
        if (!bullet) bullet = spawners[i]->bulletTemplate;
    }
    if (!bullet) return;
    for (const SaveSidecar::Bullet& b : s.bullets) {
        GameObject& made = engine.Instantiate(*bullet, b.seen, AngleAxis(b.heading, Vec3(0, 1, 0)));
        if (auto* carrier = made.GetComponent<ColorController>()) carrier->SetColor(b.colorIndex);
    }
}

void DeriveFromHistory(Engine& engine, GameController& game) {
    if (!game.play) return;
    PlayerScript& p = *game.play;
    // The cube shows the turn of its newest move, and a newest move that
    // ended lower than it began was a fall.
    PlayerScript::justFell = false;
    if (!p.moveHistory.empty()) {
        const MoveHistoryItem& newest = p.moveHistory.front();
        const bool alongZ = newest.direction == Direction::Forward || newest.direction == Direction::Back;
        const float sense = newest.direction == Direction::Forward || newest.direction == Direction::Left ? 90.0f : -90.0f;
        p.transform().SetRotation(Quat(1, 0, 0, 0));
        p.transform().Rotate(alongZ ? Vec3(1, 0, 0) : Vec3(0, 0, 1), sense);
        PlayerScript::justFell = p.transform().position().y < static_cast<float>(newest.yPos);
    }
    auto tiles = AllOf<CollapseScript>(engine);
    if (tiles.empty()) return;
    // The move (counter before it) in which the cube last left each cell it stood on.
    std::map<std::tuple<int, int, int>, int32_t> left;
    Vec3Int cell = CellOf(p.transform().position());
    const int32_t n = PlayerScript::moveCount;
    for (int32_t k = n; k >= 1; --k) {
        size_t i = static_cast<size_t>(n - k);
        if (i >= p.moveHistory.size()) break;
        const MoveHistoryItem& h = p.moveHistory[i];
        auto tp = p.teleportHistory.find(k);
        Vec3Int from = tp != p.teleportHistory.end() ? tp->second : cell;
        Vec3 step = StepOf(h.direction);
        Vec3Int before{from.x - static_cast<int>(step.x), h.yPos, from.z - static_cast<int>(step.z)};
        left.try_emplace({before.x, before.y - 1, before.z}, k - 1);
        cell = before;
    }
    for (CollapseScript* c : tiles) {
        Vec3Int key = CellOf(c->HomeKey());
        auto it = left.find({key.x, key.y, key.z});
        if (it != left.end())
            c->Restore(true, it->second);
        else
            c->Restore(false, 0);
    }
}

void FinishFromSidecar(Engine& engine, GameController& game, const SaveSidecar& s) {
    PlayerScript::allowForward = s.allowForward;
    PlayerScript::allowBack = s.allowBack;
    PlayerScript::allowLeft = s.allowLeft;
    PlayerScript::allowRight = s.allowRight;
    // What moves at rest (bullets, tiles falling) was settled where the
    // physics world last saw it; it goes on to where it stood, so the next
    // step finds the touches of that frame as play would have.
    auto tiles = DevicesOf<CollapseScript>(engine, game);
    if (tiles.size() == s.tiles.size())
        for (size_t i = 0; i < tiles.size(); ++i)
            if (s.tiles[i].hasFall && tiles[i]->Fallen()) tiles[i]->transform().SetPosition(s.tiles[i].at);
    auto bullets = Bullets(engine, game);
    if (bullets.size() == s.bullets.size())
        for (size_t i = 0; i < bullets.size(); ++i) bullets[i]->transform().SetPosition(s.bullets[i].position);
}

void SettleSilently(Engine& engine, GameController& game) {
    if (PlayerScript* p = game.play) {
        // The cube stands on its cell with its body and colliders upright,
        // as after a roll; the colliders' holder keeps its world turn each frame.
        if (Transform* body = p->transform().GetChild(0)) body->SetPosition(p->transform().position());
        for (DoNotInheritParentRotation* d : UprightHolders(*p)) d->transform().SetEulerAngles({0, 0, 0});
    }
    // A step of no time moves nothing; the events it finds are what putting
    // things in place would have set off, and none of them is play.
    (void)engine.physics.Step(0.0f);
}

void DeriveFlagsFromBoard(Engine& engine, GameController& game) {
    if (game.play) DetectorScript::SetFlagsFromOverlaps(game.play->gameObject(), engine.physics);
}

}  // namespace tumble
