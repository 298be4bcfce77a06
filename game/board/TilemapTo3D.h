#pragma once
// Builds the board: every painted cell of a flat tile map becomes one 3D
// tile, copied from the template its sprite names, and its cell is
// registered in the walkable-cell map (an earlier entry for the cell stays).
// The main map on this object is built when the object is created, before
// any first frame; switchable paths build their own maps through MapTilemap.
// A sprite with none of the tile names logs "ERROR" and gets no tile, but
// its cell keeps its entry.

#include "platform/render/tilemap.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/template.h"

namespace tumble {

class GameController;
class GameObject;

class TilemapTo3D : public BehaviourOf<TilemapTo3D> {
public:
    const Template* redTile = nullptr;
    const Template* blueTile = nullptr;
    const Template* greenTile = nullptr;
    const Template* defaultTile = nullptr;
    const Template* collapseTile = nullptr;
    Ref<GameObject> spawningParent;

private:
    TileMap* startTilemap = nullptr;
    TileMapRenderer* rend = nullptr;
    GameController* game = nullptr;

public:
    void Awake() override;

    // Cells are visited x outer, y inner, over the bounds shrunk to the
    // painted cells; new cells are registered with `isEnabled`.
    void MapTilemap(TileMap& tilemap, bool isEnabled, GameObject* parent);
    // `pos` is the cell key; the tile is created active, unturned, under `spawnParent`.
    void SpawnTile(Vec3 pos, const Sprite& s, GameObject* spawnParent, bool isEnabled);
};

}  // namespace tumble
