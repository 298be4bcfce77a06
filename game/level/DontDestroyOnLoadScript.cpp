/*
 * Awake makes the object persistent before Start counts the tagged ones.
 */
#include "game/level/DontDestroyOnLoadScript.h"

#include "platform/scene/engine.h"

namespace tumble {

void DontDestroyOnLoadScript::Awake() { engine().DontDestroyOnLoad(gameObject()); }

void DontDestroyOnLoadScript::Start() {
    // A lone tagged object counts as one and stays.
    if (engine().FindGameObjectsWithTag("Music").size() > 1) engine().Destroy(gameObject());
}

}  // namespace tumble
