// The engine's systems, in frame order: each step of the frame that involves systems (begin,
// physics step, end, draw) visits them top to bottom. A new system takes its place in this list.
#include "platform/animation/animation_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/services/adverts.h"
#include "platform/ui/ui_system.h"

namespace lintas {

void Engine::createSystems() {
    addSystem<InputSystem>();     // the frame's keys, pointers and touches, before anyone reads them
    addSystem<PhysicsWorld>();
    addSystem<UiSystem>();        // the interface: pointers over what input read this frame
    addSystem<AudioSystem>();
    addSystem<RenderSystem>();
    addSystem<AdvertSystem>();    // callbacks at the frame's start, after the interface's events
    addSystem<AnimationClips>();  // loaded clips by name; no step of its own
}

}  // namespace lintas
