#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/log/log.h"

namespace lintas {

std::string InputSystem::normalise(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool InputSystem::key(std::string_view name) const { return held_.count(normalise(name)) > 0; }
bool InputSystem::keyDown(std::string_view name) const { return down_.count(normalise(name)) > 0; }
bool InputSystem::keyUp(std::string_view name) const { return up_.count(normalise(name)) > 0; }

const Touch& InputSystem::touch(int index) const {
    static const Touch none;
    if (index < 0 || index >= touchCount()) {
        log::error("Touch " + std::to_string(index) + " asked for while " + std::to_string(touchCount()) +
                   " touches are down; check touchCount() first");
        return none;
    }
    return touches_[static_cast<std::size_t>(index)];
}

float InputSystem::padAxis(PadAxis axis) const {
    float strongest = 0;
    for (const auto& [pad, axes] : padAxes_) {
        float v = axes[static_cast<std::size_t>(axis)];
        if (std::fabs(v) > std::fabs(strongest)) strongest = v;
    }
    return strongest;
}

std::vector<std::string> InputSystem::keysDown() const {
    std::vector<std::string> out(down_.begin(), down_.end());
    std::sort(out.begin(), out.end());
    return out;
}

void InputSystem::setPadAxis(int pad, PadAxis axis, float value) {
    float limit = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger ? 0.0f : -1.0f;
    nextPadAxes_[pad][static_cast<std::size_t>(axis)] = std::clamp(value, limit, 1.0f);
}

void InputSystem::releasePad(int pad) {
    nextPadAxes_.erase(pad);
    std::string prefix = "joystick " + std::to_string(pad) + " button ";
    for (const std::string& k : held_)
        if (k.starts_with(prefix)) releaseNext_.insert(k);
}

bool InputSystem::mouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
bool InputSystem::mouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }

void InputSystem::pressKey(std::string_view name) { pressNext_.insert(normalise(name)); }
void InputSystem::releaseKey(std::string_view name) { releaseNext_.insert(normalise(name)); }
void InputSystem::tapKey(std::string_view name) {
    pressNext_.insert(normalise(name));
    tapped_.insert(normalise(name));
}

void InputSystem::setTouch(int fingerId, Vec2 position) { pendingTouches_.push_back({fingerId, position, false}); }
void InputSystem::endTouch(int fingerId) { pendingTouches_.push_back({fingerId, {}, true}); }
void InputSystem::setMouse(Vec2 p) { nextMouse_ = p; }
void InputSystem::setMouseButton(int b, bool down) {
    if (b >= 0 && b < 3) nextMouse3_[b] = down;
}

void InputSystem::beginFrame() {
    down_.clear();
    up_.clear();
    // Keys tapped last frame go up now.
    for (const std::string& k : tapped_) {
        if (pressNext_.count(k)) continue;  // tapped for this frame: handled below
        if (held_.erase(k)) up_.insert(k);
    }
    std::unordered_set<std::string> stillTapped;
    for (const std::string& k : pressNext_) {
        if (!held_.count(k)) down_.insert(k);
        held_.insert(k);
        if (tapped_.count(k)) stillTapped.insert(k);
    }
    for (const std::string& k : releaseNext_)
        if (held_.erase(k)) up_.insert(k);
    tapped_ = std::move(stillTapped);
    pressNext_.clear();
    releaseNext_.clear();

    for (int b = 0; b < 3; ++b) {
        mouseDown_[b] = nextMouse3_[b] && !mouseHeld_[b];
        mouseHeld_[b] = nextMouse3_[b];
    }
    mouse_ = nextMouse_;
    acceleration_ = nextAcceleration_;
    padAxes_ = nextPadAxes_;

    // Touches: ended ones leave, moved ones move.
    double now = Engine::current().realtimeSinceStartup();
    std::vector<Touch> kept;
    std::vector<double> keptTimes;
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].phase == TouchPhase::Ended || touches_[i].phase == TouchPhase::Canceled) continue;
        Touch t = touches_[i];
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
        kept.push_back(t);
        keptTimes.push_back(lastMoveTime_[i]);
    }
    for (const PendingTouch& p : pendingTouches_) {
        auto it = std::find_if(kept.begin(), kept.end(), [&](const Touch& t) { return t.fingerId == p.fingerId; });
        if (it == kept.end()) {
            if (p.ended) continue;
            Touch t;
            t.fingerId = p.fingerId;
            t.position = p.position;
            t.phase = TouchPhase::Began;
            kept.push_back(t);
            keptTimes.push_back(now);
            continue;
        }
        std::size_t i = static_cast<std::size_t>(it - kept.begin());
        if (p.ended) {
            it->phase = TouchPhase::Ended;
            continue;
        }
        it->deltaPosition += p.position - it->position;
        it->position = p.position;
        it->deltaTime = static_cast<float>(now - keptTimes[i]);
        keptTimes[i] = now;
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
    }
    pendingTouches_.clear();
    touches_ = std::move(kept);
    lastMoveTime_ = std::move(keptTimes);
}

}  // namespace lintas
