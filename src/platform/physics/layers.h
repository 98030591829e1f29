#pragma once
// Physics layers: every scene object is on one of 32 layers (its `layer`). Layers have names, masks
// pick layers for queries (bit n = layer n), and the collision matrix says which layers touch
// (PhysicsWorld::ignoreLayerCollision).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace lintas {

struct Layers {
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    static constexpr int kPlayer = 8;  // the player's vehicle, which traffic horns listen for
    static constexpr int kTraffic = 15;
    static constexpr std::uint32_t kAll = 0xffffffffu;
    // What queries see unless told otherwise: every layer but "Ignore Raycast".
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

    static const std::string& name(int layer);               // "" for an unnamed or bad layer
    static int fromName(std::string_view name);               // -1 when no layer has that name
    static void setName(int layer, std::string name);         // names a layer (0..31)
    static std::uint32_t mask(std::initializer_list<std::string_view> names);  // unknown names add nothing
    static constexpr std::uint32_t bit(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }

private:
    static std::array<std::string, kCount>& names();
};

}  // namespace lintas
