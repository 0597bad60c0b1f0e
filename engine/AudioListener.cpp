/*
 * Holds the listener's out-of-line type definition; its copying is in the header.
 */
#include "engine/AudioListener.h"

#include "engine/GameObject.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(AudioListener, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

}  // namespace OvyraEngine
