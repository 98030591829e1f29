#pragma once
// Every key of the player's store, with its kind; no other file spells a key. Reading an absent key
// (or one of another kind) gives 0, 0.0 or "" unless the reader passes a default of its own.
// Composite keys are plain concatenations; numbers in them are decimal without leading zeros.

#include <string>
#include <string_view>

#include "platform/store/store.h"

namespace lintas {

// A key of one kind: int, float or std::string.
template <typename T>
class StoredKey {
public:
    explicit StoredKey(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    bool exists() const { return Store::instance().hasKey(name_); }  // present, of any kind
    T read() const { return read(T{}); }
    T read(const T& fallback) const;           // absent or of another kind: fallback
    void write(const T& value) const;
    void erase() const { Store::instance().deleteKey(name_); }

private:
    std::string name_;
};

using IntKey = StoredKey<int>;
using FloatKey = StoredKey<float>;
using TextKey = StoredKey<std::string>;

// The kinds of body parts, as their keys spell them.
enum class PartKind { FrontBumper, RearBumper, SideSkirt, Rims, Spoiler };
// The four wheels of a camber setting.
enum class WheelCorner { FL, FR, RL, RR };

namespace keys {

// An owned or done flag is 3, never 1.
inline constexpr int kOwned = 3;
// The privacy policy was accepted.
inline constexpr int kPolicyAccepted = 1;

inline const IntKey Currency{"Currency"};    // the balance; absent: the ledger clears the store
inline const IntKey FirstRun{"FirstRun"};    // 3 once the first-run grants are written
inline const IntKey CarID{"CarID"};          // the vehicle to drive; absent: 0
inline const TextKey Origin{"Origin"};       // city word of the trip's start ("Satu" ... "Delapan")
inline const TextKey Destination{"Destination"};  // city word of the trip's end
inline const IntKey OriginID{"OriginID"};    // city numbers 1 to 8; absent: 0
inline const IntKey DestinationID{"DestinationID"};
inline const TextKey Setir{"Setir"};         // control mode: "Tombol", "Tilt", "Setir"; absent: wheel
inline const TextKey Graphic{"Graphic"};     // quality name; absent: level 2
inline const TextKey Traffic{"Traffic"};     // "Low", "Medium", "High"; absent: "Medium"
inline const IntKey counter{"counter"};      // free-money gifts left; absent: 2
inline const FloatKey TargetTime{"TargetTime"};  // seconds after local midnight when gifts refill
inline const IntKey Policy{"Policy"};        // 1: the privacy policy was accepted
inline const TextKey FolderMP3{"FolderMP3"}; // folder of the player's music
inline const TextKey LastMP3{"LastMP3"};     // full path of the last song started
inline const IntKey WindowWidth{"WindowWidth"};    // the window's size when not fullscreen; absent: 1280
inline const IntKey WindowHeight{"WindowHeight"};  // absent: 720
inline const TextKey WindowMode{"WindowMode"};     // "Windowed" or "Fullscreen"; absent: windowed
inline const FloatKey PadDeadZone{"PadDeadZone"};  // sticks and triggers ignore less than this; absent: 0.15
inline const FloatKey SteerSensitivity{"SteerSensitivity"};  // scales keyboard and stick steering; absent: 1

IntKey Car(int id);                          // 3: vehicle id is owned
IntKey Livery(int id);                       // built-in livery bought for the vehicle; absent: 0
TextKey Gambar(int id);                      // full path of the gallery picture used as livery
IntKey PartOwned(int id, PartKind kind, int item);  // id + "FrontBumper" + item: 3 when owned
IntKey PartFitted(int id, PartKind kind);    // id + "FrontBumperID": the fitted item; absent: 0
FloatKey Camber(WheelCorner wheel, int id);  // "CamberFL" + id: wheel tilt in degrees; absent: 0
FloatKey AirSus(int id);                     // suspension height in scene units; absent: 0
TextKey Kota(int n);
// "Bind" + action ("BindHorn"): the action's keys and pad buttons, ", " between; absent: its defaults
TextKey Bind(std::string_view action);                         // display name of city n; no city: reads ""

}  // namespace keys

// The values some keys hold, shared by their writers and readers.
namespace stored {

inline constexpr std::string_view kControlButtons = "Tombol";  // "Setir": steering buttons
inline constexpr std::string_view kControlTilt = "Tilt";       // "Setir": tilting the device
inline constexpr std::string_view kControlWheel = "Setir";     // "Setir": on-screen steering wheel

// "Graphic": the names of the quality levels 0 to 5.
inline constexpr std::string_view kQualityNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

inline constexpr std::string_view kWindowed = "Windowed";      // "WindowMode"
inline constexpr std::string_view kFullscreen = "Fullscreen";

inline constexpr std::string_view kTrafficLow = "Low";         // "Traffic"
inline constexpr std::string_view kTrafficMedium = "Medium";
inline constexpr std::string_view kTrafficHigh = "High";

// "Origin", "Destination": the words of cities 1 to 8.
inline constexpr std::string_view kCityWords[8] = {"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};
int cityNumber(std::string_view word);       // 1 to 8, or 0 for any other word

}  // namespace stored

template <>
inline int StoredKey<int>::read(const int& fallback) const {
    return Store::instance().getInt(name_, fallback);
}
template <>
inline float StoredKey<float>::read(const float& fallback) const {
    return Store::instance().getFloat(name_, fallback);
}
template <>
inline std::string StoredKey<std::string>::read(const std::string& fallback) const {
    return Store::instance().getString(name_, fallback);
}
template <>
inline void StoredKey<int>::write(const int& value) const {
    Store::instance().setInt(name_, value);
}
template <>
inline void StoredKey<float>::write(const float& value) const {
    Store::instance().setFloat(name_, value);
}
template <>
inline void StoredKey<std::string>::write(const std::string& value) const {
    Store::instance().setString(name_, value);
}

}  // namespace lintas
