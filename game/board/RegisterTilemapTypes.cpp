/*
 * Enters the board builder and two tile behaviours in the component registry by name.
 */
#include "game/board/ApplyColorToChildren.h"
#include "game/board/AtlasToCube.h"
#include "game/board/TilemapTo3D.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterTilemapTypes(ComponentRegistry& r) {
    // Awake builds the main map at once, so templates must be set before it; a null one leaves its
    // cells without a tile.
    r.Add<TilemapTo3D>("TilemapTo3D")
        .Field("redTile", &TilemapTo3D::redTile)
        .Field("blueTile", &TilemapTo3D::blueTile)
        .Field("greenTile", &TilemapTo3D::greenTile)
        .Field("defaultTile", &TilemapTo3D::defaultTile)
        .Field("collapseTile", &TilemapTo3D::collapseTile)
        .Field("spawningParent", &TilemapTo3D::spawningParent);
    r.Add<AtlasToCube>("AtlasToCube");
    r.Add<ApplyColorToChildren>("ApplyColorToChildren").Field("color", &ApplyColorToChildren::color);
}

}  // namespace tumble
