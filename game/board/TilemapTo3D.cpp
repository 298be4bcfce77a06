#include "game/board/TilemapTo3D.h"

#include "game/level/GameController.h"
#include "platform/scene/engine.h"

namespace tumble {

void TilemapTo3D::Awake() {
    GameObject* controller = engine().FindWithTag("GameController");
    game = controller ? controller->GetComponent<GameController>() : nullptr;

    startTilemap = gameObject().GetComponent<TileMap>();
    if (!startTilemap) return;
    rend = &startTilemap->renderer();
    // The flat map only says where tiles go; the 3D tiles are what is drawn.
    rend->enabled = false;

    MapTilemap(*startTilemap, true, spawningParent.Get());
}

void TilemapTo3D::MapTilemap(TileMap& tilemap, bool isEnabled, GameObject* parent) {
    tilemap.CompressBounds();
    CellBounds bounds = tilemap.cellBounds();
    for (int x = bounds.min.x; x < bounds.max.x; ++x) {
        for (int y = bounds.min.y; y < bounds.max.y; ++y) {
            Vec3Int cell(x, y, 0);
            if (!tilemap.HasTile(cell)) continue;
            Vec3 w = tilemap.CellToWorld(cell);
            // From the cell's corner to its centre, a half cell below the map.
            w = w + Vec3(0.5f, -0.5f, -0.5f);
            Vec3 pos = GameController::RoundedPos(w);
            SpawnTile(pos, *tilemap.GetSprite(cell), parent, isEnabled);
        }
    }
}

void TilemapTo3D::SpawnTile(Vec3 pos, const Sprite& s, GameObject* spawnParent, bool isEnabled) {
    // Registered before the sprite is looked at: a cell with a wrong sprite
    // still supports (or blocks) as its map says.
    if (game) game->allowedLocations.try_emplace(pos, isEnabled);

    const Template* tile = nullptr;
    Vec3 at = pos + Vec3(0, 0.5f, 0);
    if (s.name == "whiteBox") {
        tile = defaultTile;
    } else if (s.name == "redBox") {
        tile = redTile;
    } else if (s.name == "blueBox") {
        tile = blueTile;
    } else if (s.name == "greenBox") {
        tile = greenTile;
    } else if (s.name == "yellow100") {
        // A collapsing tile stands on its key itself, so it can drop from there.
        tile = collapseTile;
        at = pos;
    } else {
        engine().log.Log("ERROR");
        return;
    }
    if (tile) engine().Instantiate(*tile, at, Quat(1, 0, 0, 0), spawnParent);
}

}  // namespace tumble
