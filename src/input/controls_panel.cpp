/*
 * Builds one row per action from a template and lets the player rebind it. A row's button sets
 * `listening`; onFrame then waits for a key, stores the new binding through PlayerControls and
 * clears `listening`. Each change ends in show(), which reads the stored values back, so the texts
 * follow what is stored and not a copy held here.
 */
#include "input/controls_panel.h"

#include <algorithm>
#include <cstdio>

#include "input/player_controls.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

// The trailing space is part of the test; a name without this prefix counts as a key.
bool isPadButton(const std::string& name) { return name.starts_with("joystick "); }

std::string decimal(float v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

}  // namespace

void ControlsPanel::onStarted() {
    SceneObject* row = rowTemplate.get();
    if (!row) return;
    // The template only serves for copying. Each copy is switched on after its texts and button
    // are set up.
    row->setActive(false);
    for (int i = 0; i < kControlActions; ++i) {
        SceneObject* copy = Engine::current().instantiate(*row, row->parent());
        copy->setName("Row " + std::string(PlayerControls::actionName(static_cast<ControlAction>(i))));
        // Counted from the template's own place: with a height of 40, row 0 covers it and row 3
        // sits 120 below.
        if (auto* rect = copy->getComponent<RectTransform>()) rect->anchoredPosition.y -= rowHeight * static_cast<float>(i);
        if (SceneObject* label = copy->findChild("Label"))
            if (auto* t = label->getComponent<Text>()) t->text = std::string(PlayerControls::actionName(static_cast<ControlAction>(i)));
        SceneObject* keysObject = copy->findChild("Keys");
        // A missing text is stored as null and not skipped, because show() uses the position in
        // this list as the action number.
        keyTexts_.push_back(keysObject ? keysObject->getComponent<Text>() : nullptr);
        if (auto* button = copy->getComponent<Button>()) button->onClick.addListener(*this, [this, i] { Rebind(i); });
        copy->setActive(true);
    }
    show();
}

void ControlsPanel::onFrame() {
    if (listening < 0) return;
    std::vector<std::string> down = Input::system().keysDown();
    if (down.empty()) return;
    auto action = static_cast<ControlAction>(listening);
    // Noted before the escape test, so a cancelling escape also counts as taken by the panel.
    tookKeyAt_ = Time::frameCount();
    // Escape wins over other keys that are down in the same frame, so it cannot be bound here.
    if (std::find(down.begin(), down.end(), "escape") != down.end()) {
        listening = -1;
        show();
        return;
    }
    // Of a pad's two names for one button, the one any pad answers to.
    auto chosen = std::find_if(down.begin(), down.end(), [](const std::string& n) { return n.starts_with("joystick button "); });
    if (chosen == down.end()) chosen = down.begin();
    std::vector<std::string> names = PlayerControls::binding(action);
    bool pad = isPadButton(*chosen);
    // Drops only names of the kind just pressed. Pressing "i" on {"w", "up", "joystick button 0"}
    // leaves the pad button, and the insert below gives {"i", "joystick button 0"}: keys go in
    // front, pad buttons at the end.
    std::erase_if(names, [&](const std::string& n) { return isPadButton(n) == pad; });
    names.insert(pad ? names.end() : names.begin(), *chosen);
    PlayerControls::rebind(action, names);
    listening = -1;
    show();
}

void ControlsPanel::Rebind(int action) {
    if (action < 0 || action >= kControlActions) return;
    // Pressing another row's button while one waits moves the waiting to the new row; the earlier
    // row keeps its binding.
    listening = action;
    show();
}

void ControlsPanel::DeadZoneUp() {
    // Steps from the value in use and stops at the limit: 0.88 becomes 0.9, not 0.93.
    keys::PadDeadZone.write(std::min(PlayerControls::deadZone() + 0.05f, 0.9f));
    show();
}

void ControlsPanel::DeadZoneDown() {
    keys::PadDeadZone.write(std::max(PlayerControls::deadZone() - 0.05f, 0.0f));
    show();
}

void ControlsPanel::SensitivityUp() {
    keys::SteerSensitivity.write(std::min(PlayerControls::steerSensitivity() + 0.1f, 3.0f));
    show();
}

void ControlsPanel::SensitivityDown() {
    // The floor of 0.1 keeps the sensitivity from reaching zero.
    keys::SteerSensitivity.write(std::max(PlayerControls::steerSensitivity() - 0.1f, 0.1f));
    show();
}

void ControlsPanel::ResetBindings() {
    PlayerControls::resetBindings();
    // Also ends a pending wait, so the next key does not overwrite a default just restored.
    listening = -1;
    show();
}

// By the time a key has been bound, `listening` is already -1; the frame test still claims that
// key for the rest of the frame. The initial frame number is the largest possible, so it does not
// match at the start.
bool ControlsPanel::hasKeyboard() const { return listening >= 0 || tookKeyAt_ == Time::frameCount(); }

void ControlsPanel::show() {
    for (std::size_t i = 0; i < keyTexts_.size(); ++i) {
        Text* t = keyTexts_[i].get();
        if (!t) continue;
        if (static_cast<int>(i) == listening) {
            t->text = "press a key or a pad button (escape: keep)";
            continue;
        }
        std::string joined;
        for (const std::string& n : PlayerControls::binding(static_cast<ControlAction>(i))) joined += (joined.empty() ? "" : ", ") + n;
        t->text = joined.empty() ? "none" : joined;
    }
    if (Text* t = deadZoneText.get()) t->text = "Dead zone " + decimal(PlayerControls::deadZone());
    if (Text* t = sensitivityText.get()) t->text = "Steering " + decimal(PlayerControls::steerSensitivity());
}

void ControlsPanel::describe(Describe<ControlsPanel>& d) {
    d.field("rowTemplate", &ControlsPanel::rowTemplate)
        .field("rowHeight", &ControlsPanel::rowHeight)
        .field("deadZoneText", &ControlsPanel::deadZoneText)
        .field("sensitivityText", &ControlsPanel::sensitivityText)
        .field("listening", &ControlsPanel::listening)
        .op("Rebind", &ControlsPanel::Rebind)
        .op("DeadZoneUp", &ControlsPanel::DeadZoneUp)
        .op("DeadZoneDown", &ControlsPanel::DeadZoneDown)
        .op("SensitivityUp", &ControlsPanel::SensitivityUp)
        .op("SensitivityDown", &ControlsPanel::SensitivityDown)
        .op("ResetBindings", &ControlsPanel::ResetBindings);
}

}  // namespace lintas
