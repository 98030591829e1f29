/*
 * Keeps one program-wide table of layer names and translates between names, numbers and bit masks.
 */
#include "platform/physics/layers.h"

namespace lintas {

std::array<std::string, Layers::kCount>& Layers::names() {
    // Built on first use, so it is ready even for other static initialisers. Layers not named here
    // stay empty.
    static std::array<std::string, kCount> table = [] {
        std::array<std::string, kCount> t;
        t[kDefault] = "Default";
        t[kTransparentFX] = "TransparentFX";
        t[kIgnoreRaycast] = "Ignore Raycast";
        t[kWater] = "Water";
        t[kUI] = "UI";
        t[kPlayer] = "Player";
        t[kTraffic] = "Traffic";
        return t;
    }();
    return table;
}

const std::string& Layers::name(int layer) {
    static const std::string none;
    return layer >= 0 && layer < kCount ? names()[static_cast<std::size_t>(layer)] : none;
}

int Layers::fromName(std::string_view name) {
    // Without this test an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names()[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

void Layers::setName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t Layers::mask(std::initializer_list<std::string_view> list) {
    std::uint32_t m = 0;
    // An unknown name gives -1, which bit turns into 0. Water (4) and UI (5) together give 16 + 32
    // = 48.
    for (std::string_view n : list) m |= bit(fromName(n));
    return m;
}

}  // namespace lintas
