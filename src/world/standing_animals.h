#pragma once
// Cattle, chickens and goats that stand in place and switch between idle animations: every 3 to 5
// seconds one of animNames, picked at random, is faded into from a random point of it, so a herd
// of the same model never moves in step.

#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/reflect/describe.h"

namespace lintas {

class StandingAnimal : public Component {
public:
    // Fades on the first layer into the named state over 0.1 of its length, entering it at a
    // random point of it.
    void SetAnimClip(const std::string& name);
    void SetTarget(Vec3 position);  // faces the position, taken at the animal's own height

    float timer = 0;                       // seconds until the next pick
    std::vector<std::string> animNames;    // states to pick from (scene)

    static void describe(Describe<StandingAnimal>& d);
    void onStarted() override;
    void onFrame() override;

private:
    void PickAnimation();
    Ref<Animator> anim_;
};

class CattleController : public StandingAnimal {
public:
    static void describe(Describe<CattleController>& d) { d.inherits<StandingAnimal>(); }
};

class ChickenController : public StandingAnimal {
public:
    static void describe(Describe<ChickenController>& d) { d.inherits<StandingAnimal>(); }
};

class GoatController : public StandingAnimal {
public:
    static void describe(Describe<GoatController>& d) { d.inherits<StandingAnimal>(); }
};

}  // namespace lintas
