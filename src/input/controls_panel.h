#pragma once
// The controls panel: a row per action showing what it is bound to. A row's button waits for the
// next key or pad button and binds it: a key takes the place of the action's keys, a pad button
// of its pad buttons, the other kind stays; escape gives up waiting. The pad's dead zone and the
// steering sensitivity step up and down; every change is stored at once and lasts.

#include <cstdint>
#include <vector>

#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"

namespace lintas {

class ControlsPanel : public Component {
public:
    Ref<SceneObject> rowTemplate;   // a row: a Button, with Text children "Label" and "Keys"; copied per action
    float rowHeight = 40;           // each row sits this far below the one before
    Ref<Text> deadZoneText;         // shows the dead zone
    Ref<Text> sensitivityText;      // shows the steering sensitivity
    int listening = -1;             // the action waiting for its key, or -1

    void Rebind(int action);        // waits for the key of action 0 .. 11 (player_controls.h)
    void DeadZoneUp();              // by 0.05
    void DeadZoneDown();
    void SensitivityUp();           // by 0.1
    void SensitivityDown();
    void ResetBindings();           // every action back to its default keys
    bool hasKeyboard() const;       // waiting for a key, or took one this frame: the keys are not the game's

    static void describe(Describe<ControlsPanel>& d);
    void onStarted() override;
    void onFrame() override;

private:
    void show();
    std::vector<Ref<Text>> keyTexts_;
    std::uint64_t tookKeyAt_ = ~std::uint64_t{0};  // the frame it last took a key in
};

}  // namespace lintas
