#pragma once
// Flashes a label: shown and hidden in turn every `waktu` seconds while it blinks, shown when it
// stops.

#include "platform/reflect/describe.h"

namespace lintas {

class Blinker : public Component {
public:
    void activeBlinker();   // the first toggle at once, then one every waktu seconds
    void FlashLabel();      // shows the label if hidden, hides it if shown
    void disableBlinker();  // stops, leaving the label shown

    Ref<SceneObject> flashing_Label;
    float waktu = 0.5f;

    static void describe(Describe<Blinker>& d);
};

}  // namespace lintas
