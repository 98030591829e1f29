#pragma once
// A self-contained wiper switch: one button runs both arms' sweep animations and the wiper sound.

#include "platform/animation/animator.h"
#include "platform/reflect/describe.h"

namespace lintas {

class wiper : public Component {
public:
    void TombolWiper();  // wipers on or off

    Ref<SceneObject> Wiper1, Wiper2;   // the arms
    Ref<SceneObject> Suara;            // the wiper sound
    Ref<Animator> sapi1, sapi2;        // the arms' animation players, taken when first started
    bool isWiper = false;

    static void describe(Describe<wiper>& d);
    void onStarted() override;
};

}  // namespace lintas
