/*
 * Builds the store's composite keys from ids, part names and wheel names, and turns city words
 * into numbers. The spelled names are part of the saved data: changing one makes values stored
 * under the old key unreachable.
 */
#include "shared/stored_keys.h"

namespace lintas {
namespace {

const char* partName(PartKind kind) {
    switch (kind) {
    case PartKind::FrontBumper: return "FrontBumper";
    case PartKind::RearBumper: return "RearBumper";
    case PartKind::SideSkirt: return "SideSkirt";
    case PartKind::Rims: return "Rims";
    case PartKind::Spoiler: return "Spoiler";
    }
    // Reached only by a value outside the enum, whose key would then lack the part name.
    return "";
}

const char* wheelName(WheelCorner wheel) {
    switch (wheel) {
    case WheelCorner::FL: return "FL";
    case WheelCorner::FR: return "FR";
    case WheelCorner::RL: return "RL";
    case WheelCorner::RR: return "RR";
    }
    return "";
}

}  // namespace

namespace keys {

IntKey Car(int id) { return IntKey("Car" + std::to_string(id)); }
IntKey Livery(int id) { return IntKey("Livery" + std::to_string(id)); }
TextKey Gambar(int id) { return TextKey("Gambar" + std::to_string(id)); }
// Vehicle 2 with rims 13 gives "2Rims13"; the name in the middle keeps the two numbers apart.
IntKey PartOwned(int id, PartKind kind, int item) {
    return IntKey(std::to_string(id) + partName(kind) + std::to_string(item));
}
IntKey PartFitted(int id, PartKind kind) { return IntKey(std::to_string(id) + partName(kind) + "ID"); }
FloatKey Camber(WheelCorner wheel, int id) {
    // Starts from a std::string because two C strings cannot be joined with +.
    return FloatKey(std::string("Camber") + wheelName(wheel) + std::to_string(id));
}
FloatKey AirSus(int id) { return FloatKey("AirSus" + std::to_string(id)); }
TextKey Kota(int n) { return TextKey("Kota" + std::to_string(n)); }

TextKey Bind(std::string_view action) { return TextKey("Bind" + std::string(action)); }

}  // namespace keys

namespace stored {

// The match is exact, case included: "Tiga" sits at index 2 and gives 3, while "tiga" gives 0.
int cityNumber(std::string_view word) {
    for (int i = 0; i < 8; ++i)
        if (kCityWords[i] == word) return i + 1;
    return 0;
}

}  // namespace stored
}  // namespace lintas
