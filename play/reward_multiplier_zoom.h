#pragma once

#include "platform/engine/coroutine.h"

namespace sb {

class GameObject;
class World;

// One beat of the result screens' multiplier offer: draws a new multiplier from 2 to 5 into
// `multiplier`, shows it as "NX" on `watchAdText` and pulses the text, in real time so that it
// runs while the game is paused. The caller repeats it and decides when the offer stops.
Coroutine ZoomRewardMultiplierOnce(World& world, GameObject* watchAdText, int& multiplier);

}  // namespace sb
