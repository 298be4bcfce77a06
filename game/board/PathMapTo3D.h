#pragma once
// A switchable path: floor tiles painted on a hidden tile map of its own,
// built by the level's tile builder under `spawnParent` on the first frame.
// When on, the tiles show and every walkable cell under them supports; when
// off, they hide and those cells stop supporting (also cells another map
// registered first). Switches made during play are recorded under the move
// counter of the move that made them (the first switch of a move wins), and
// a rewind step undoes the switch of the move being undone at once.
//
// Answers the level's "Save" and "Load": writes its history into the save
// record under its object's name, and restores it; after a load the path
// takes the state of the newest restored entry (`startEnabled` without one).

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <map>
#include <vector>

namespace tumble {

class GameController;
class SaveInfo;
class TileMap;
struct TileMapRenderer;
class TilemapTo3D;

class PathMapTo3D : public BehaviourOf<PathMapTo3D> {
public:
    bool startEnabled = false;
    bool currentlyEnabled = true;
    Ref<GameObject> spawnParent;

private:
    TilemapTo3D* tile = nullptr;
    GameController* game = nullptr;
    TileMap* secretTilemap = nullptr;
    TileMapRenderer* rend = nullptr;
    std::vector<Ref<GameObject>> childrenTransforms;

public:
    std::map<int32_t, bool> activeHistory;

    void Awake() override;
    void Start() override;
    const MethodTable& Methods() const override;

    // isRewind and isInit switch without a history record.
    void SetPathActive(bool wantActive, bool isRewind, bool isInit);
    void path_OnRewind();

private:
    void Save();
    void Load(const SaveInfo& saveInfo);
};

}  // namespace tumble
