/*
 * Drives idle animals with a countdown: onStarted finds the animator and makes the first pick, and
 * onFrame picks again once the timer has run below zero. The derived animal types share all of
 * this.
 */
#include "world/standing_animals.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {

void StandingAnimal::onStarted() {
    anim_ = object().getComponent<Animator>();
    // The animator may sit on a child object, such as the model; the object's own one comes first.
    if (!anim_) anim_ = object().getComponentInChildren<Animator>();
    if (animNames.empty())
        log::warning(type().name + " on '" + object().path() + "' has no animation names to pick from");
    PickAnimation();
}

void StandingAnimal::onFrame() {
    if (timer < 0)
        PickAnimation();
    else
        timer -= Time::delta();
}

void StandingAnimal::PickAnimation() {
    timer = 0;
    if (!animNames.empty()) {
        int i = Random::range(0, static_cast<int>(animNames.size()));
        SetAnimClip(animNames[static_cast<std::size_t>(i)]);
    }
    timer = Random::range(3.0f, 5.0f);
}

void StandingAnimal::SetAnimClip(const std::string& name) {
    if (anim_) anim_->crossFade(name, 0.1f, Random::value());
}

void StandingAnimal::SetTarget(Vec3 position) {
    // Levelling the target keeps the animal from tilting up or down as it turns.
    position.y = transform().position().y;
    transform().lookAt(position);
}

void StandingAnimal::describe(Describe<StandingAnimal>& d) {
    d.field("timer", &StandingAnimal::timer)
        .field("animNames", &StandingAnimal::animNames)
        .op("SetAnimClip", &StandingAnimal::SetAnimClip);
}

}  // namespace lintas
