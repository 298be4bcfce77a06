#pragma once
// Keeps the music object alive across scene loads; copies of it in later
// scenes remove themselves, so the first one keeps playing.

#include "platform/scene/behaviour.h"

namespace tumble {

class DontDestroyOnLoadScript : public BehaviourOf<DontDestroyOnLoadScript> {
public:
    void Awake() override;
    void Start() override;
};

}  // namespace tumble
