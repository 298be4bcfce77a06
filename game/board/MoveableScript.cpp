#include "game/board/MoveableScript.h"

namespace tumble {

void MoveableScript::Rewind(bool) {}

}  // namespace tumble
