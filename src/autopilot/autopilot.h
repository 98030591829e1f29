#pragma once
// The game's own driver: from the menu it picks the vehicle and the route with the menu's buttons,
// then drives the trip with the inputs a player has (the four GameInput targets and the driving
// screen's buttons): along the GPS line in its lane, slowing for bends, stopping behind traffic,
// at red lights and closed crossings, boarding, loading, refuelling, riding the ferry and taking
// the salary at the finish. It prints a progress line every 10 s of game time and one line at the
// end: the trip's summary, or where and why it failed.

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "autopilot/route_follower.h"
#include "platform/scene/engine.h"

namespace lintas {
class GameManager;
class GraphwayGPS;
}

namespace lintas::autopilot {

struct Options {
    int origin = 1, destination = 2;  // city numbers 1..8
    std::optional<int> vehicle;       // showroom id; none: the vehicle chosen last
    std::string traffic = "Medium";   // "Low", "Medium" or "High"
    bool quiet = false;               // no progress lines
    // Drives trips back and forth until this much game time has gone by, logging the resident
    // memory each minute; 0: one trip.
    float keepDrivingFor = 0;
};

class Autopilot {
public:
    Autopilot(Engine& engine, Options options, std::ostream& out);

    // Looks at the game and sets the controls for the frame about to run, dt seconds long.
    void beforeFrame(float dt);

    bool finished() const { return phase_ == Phase::Done || phase_ == Phase::Failed; }
    bool failed() const { return phase_ == Phase::Failed; }
    // The player takes the controls: the targets go to rest and nothing more is pressed.
    void handBack();
    bool handedBack() const { return handedBack_; }

private:
    enum class Phase { Menu, Loading, Driving, Halting, Ferry, Finishing, Done, Failed };
    enum class Halt { None, Passengers, Cargo, Fuel, Ferry, Finish };

    // What the drive looks at on the road, by tag.
    enum class Sight { RedLight, PassengerStop, CargoStop, FuelStation, Ferry, Finish };
    static constexpr std::size_t kSights = 6;

    GameManager* game() const;  // the driving scene's controller, none outside it
    void look(float dt);
    const std::vector<SceneObject*>& tagged(Sight sight) const;  // the active ones, this frame

    void menuStep();
    void loadingStep();
    void driveStep(float dt);
    void haltStep(float dt);
    void ferryStep(float dt);
    void finishingStep(float dt);

    // How fast it may go given what stands ahead: traffic, red lights and the stops it wants.
    float hazardSpeed(const Pose& pose, const Steering& steering, bool& waitingAtRed);
    void drive(const Pose& pose, float steer, float targetSpeed);
    void hold();
    void indicate(float turnAhead);
    bool readPose(Pose& pose);
    GraphwayGPS* gps() const;   // the route line of the driving scene, none outside it
    void refreshRoute();
    void progress(float dt);
    void fail(const std::string& why);
    void tripDone();
    void memoryCheck(float dt);
    std::string where() const;

    Engine& engine_;
    Options options_;
    std::ostream& out_;
    Phase phase_ = Phase::Menu;
    Halt halt_ = Halt::None;
    bool handedBack_ = false;

    mutable Ref<GameManager> game_;
    mutable Ref<GraphwayGPS> gps_;
    std::array<std::vector<Ref<SceneObject>>, kSights> found_;  // every one in the loaded scenes
    std::array<std::vector<SceneObject*>, kSights> seen_;       // of those, the ones switched on now
    float sinceLook_ = 1e9f;
    std::size_t scenesSeen_ = 0;

    RouteFollower follower_;
    Vec3 routeEnd_{0, 0, 0};

    int menuStep_ = 0;
    int menuTries_ = 0;       // presses of one step that wait for the menu to come round
    float phaseTime_ = 0;     // s in the current phase or halt
    float gameTime_ = 0;      // s since the drive began
    float stuckTime_ = 0;     // s standing without a reason
    float wrongWayTime_ = 0;  // s heading against the route
    float sinceProgress_ = 0;
    float distance_ = 0;      // m driven
    int indicator_ = 0;       // -1 left on, 1 right on
    Vec3 lastStopDone_{1e9f, 0, 1e9f};  // where the last halt was made, so it is not made twice
    int passengers_ = 0;
    float fuelBought_ = 0;
    int salary_ = 0;
    std::int64_t moneyBefore_ = 0;
    std::string vehicleName_;
    Handle waitingFor_;           // the standing car it waits for, and for how long
    float waitedFor_ = 0;
    std::string held_;            // what holds it back now, for the progress line
    int trips_ = 0;
    float totalTime_ = 0;         // s of game time over every trip
    float sinceMemory_ = 0;
    std::vector<double> residentEachMinute_;  // MB
};

}  // namespace lintas::autopilot
