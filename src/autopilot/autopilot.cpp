#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's heap figures (GCC ships no header for them).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" std::size_t __sanitizer_get_heap_size();
extern "C" std::size_t __sanitizer_get_free_bytes();
#endif

#include "driving/game_manager.h"
#include "input/game_input.h"
#include "navigation/graphway_gps.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/scene.h"
#include "shared/stored_keys.h"

namespace lintas::autopilot {
namespace {

constexpr float kStuckLimit = 60;       // s standing with nothing in the way
constexpr float kJamLimit = 180;        // s standing behind traffic away from a red light
constexpr float kWrongWayLimit = 20;    // s heading against the route while moving
constexpr float kProgressEvery = 10;    // s of game time between progress lines
constexpr float kHalfLength = 6;        // m from the vehicle's middle to its front, a bus's
constexpr float kGap = 4;               // m kept to what stands ahead
constexpr float kBrakeRate = 3;         // m/s² it plans to brake at
constexpr float kStopSpeed = 2.5f;      // m/s it rolls into a stop at
constexpr float kLowFuelShare = 0.6f;   // refuels at a station below this share of the tank
constexpr float kRedLook = 30;          // m ahead a red light is looked for
constexpr float kWaveThrough = 3;      // s both stand before it goes first past a waiting car
constexpr float kCreepSpeed = 2;        // m/s it goes past one at
constexpr float kLaneOffset = 2.5f;     // m from a 10 m road's middle to its lane's

const char* const kCityWords[] = {"", "Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};

void visit(SceneObject& o, const std::function<bool(SceneObject&)>& f, bool& stop) {
    if (stop) return;
    if (f(o)) {
        stop = true;
        return;
    }
    for (const auto& c : o.children()) visit(*c, f, stop);
}

// The first live component of the named type in any loaded scene: the menu's controllers are
// reached by their type names, as its buttons reach them.
Component* findByTypeName(Engine& engine, std::string_view type) {
    Component* found = nullptr;
    bool stop = false;
    for (Scene* s : engine.loadedScenes())
        for (const auto& root : s->roots())
            visit(*root, [&](SceneObject& o) {
                if (!o.activeInHierarchy()) return false;
                found = o.getComponent(type);
                return found != nullptr;
            }, stop);
    return found;
}

bool press(Component* c, std::string_view operation, const Value& argument = {}) {
    if (!c) return false;
    const OperationInfo* op = c->type().operation(operation);
    if (!op) {
        log::error("Autopilot: " + c->type().name + " has no " + std::string(operation));
        return false;
    }
    op->call(c, argument);
    return true;
}

Value fieldOf(Component* c, std::string_view field) {
    if (!c) return {};
    const FieldInfo* f = c->type().field(field);
    return f && f->get ? f->get(c) : Value{};
}

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * 4096 / (1024 * 1024);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Under the sanitizers resident memory also holds freed blocks waiting in quarantine; the heap's
// own figures tell a leak from that.
std::string heapFigures() {
#if defined(__SANITIZE_ADDRESS__)
    char buf[120];
    std::snprintf(buf, sizeof buf, " (heap in use %.1f MB, allocator %.1f MB, free %.1f MB)",
                  __sanitizer_get_current_allocated_bytes() / 1048576.0, __sanitizer_get_heap_size() / 1048576.0,
                  __sanitizer_get_free_bytes() / 1048576.0);
    return buf;
#else
    return {};
#endif
}

}  // namespace

Autopilot::Autopilot(Engine& engine, Options options, std::ostream& out)
    : engine_(engine), options_(std::move(options)), out_(out) {}

// Kept between frames: looking them up walks every loaded scene.
GameManager* Autopilot::game() const {
    if (GameManager* gm = game_.get(); gm && gm->object().activeInHierarchy()) return gm;
    SceneObject* o = engine_.findWithTag("GameController");
    game_ = o ? o->getComponent<GameManager>() : nullptr;
    return game_.get();
}

GraphwayGPS* Autopilot::gps() const {
    if (GraphwayGPS* g = gps_.get(); g && g->object().activeInHierarchy()) return g;
    gps_ = engine_.findComponent<GraphwayGPS>();
    return gps_.get();
}

const std::vector<SceneObject*>& Autopilot::tagged(Sight sight) const { return seen_[static_cast<std::size_t>(sight)]; }

// One walk over the loaded scenes a second (and whenever a scene comes or goes) finds everything the
// drive looks for, switched on or not; each frame keeps the ones still there and switched on, so a
// light that turns red is seen at once.
void Autopilot::look(float dt) {
    static constexpr std::string_view kTags[kSights] = {"LampuMerah", "Penumpang", "Pickup", "POM", "Kapal", "Finish"};
    sinceLook_ += dt;
    std::vector<Scene*> scenes = engine_.loadedScenes();
    if (sinceLook_ >= 1 || scenes.size() != scenesSeen_) {
        sinceLook_ = 0;
        scenesSeen_ = scenes.size();
        for (auto& list : found_) list.clear();
        bool never = false;
        for (Scene* sc : scenes)
            for (const auto& root : sc->roots())
                visit(*root, [&](SceneObject& o) {
                    for (std::size_t i = 0; i < kSights; ++i)
                        if (o.compareTag(kTags[i])) found_[i].emplace_back(&o);
                    return false;
                }, never);
    }
    for (std::size_t i = 0; i < kSights; ++i) {
        seen_[i].clear();
        for (const Ref<SceneObject>& r : found_[i])
            if (SceneObject* o = r.get(); o && o->activeInHierarchy()) seen_[i].push_back(o);
    }
}

void Autopilot::handBack() {
    if (handedBack_) return;
    handedBack_ = true;
    GameInput::resetAmounts();
    log::info("Autopilot: the player has the controls");
}

void Autopilot::fail(const std::string& why) {
    hold();
    phase_ = Phase::Failed;
    std::string line = "autopilot: failed: " + why + " (" + where() + ")";
    out_ << line << '\n' << std::flush;
    log::error(line);
}

std::string Autopilot::where() const {
    std::string terrain = "no terrain";
    if (GameManager* gm = game(); gm && gm->Esquina) {
        terrain = gm->Esquina->name();
        if (terrain.size() > 5 && terrain.ends_with(" Data")) terrain.resize(terrain.size() - 5);
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s, %.0f s into the drive, %.0f m driven, %.0f m of route left", terrain.c_str(),
                  gameTime_, distance_, follower_.distanceLeft());
    return buf;
}

void Autopilot::beforeFrame(float dt) {
    if (handedBack_ || finished()) return;
    phaseTime_ += dt;
    memoryCheck(dt);
    switch (phase_) {
        case Phase::Menu: menuStep(); break;
        case Phase::Loading: loadingStep(); break;
        case Phase::Driving: driveStep(dt); break;
        case Phase::Halting: haltStep(dt); break;
        case Phase::Ferry: ferryStep(dt); break;
        case Phase::Finishing: finishingStep(dt); break;
        case Phase::Done:
        case Phase::Failed: break;
    }
}

// One button a frame, as a hand would, each after the last has been seen.
void Autopilot::menuStep() {
    if (trips_ == 0 && game()) {  // started in the driving scene: the route is the store's
        // It steers with the steering buttons' target, which the menu's control setting selects.
        if (keys::Setir.read() != stored::kControlButtons) {
            keys::Setir.write(std::string(stored::kControlButtons));
            log::info("Autopilot: the steering is set to the buttons, as the menu's control setting does");
        }
        phase_ = Phase::Loading;
        phaseTime_ = 0;
        return;
    }
    Component* menu = findByTypeName(engine_, "MenuManager");
    if (!menu) {
        if (phaseTime_ > 30) fail("no menu came up");
        return;
    }
    if (phaseTime_ < 1) return;  // the menu's start-up first
    phaseTime_ = 0;
    auto ownsVehicle = [](int id) { return keys::Car(id).read() == keys::kOwned; };
    auto shown = [&] { return static_cast<int>(fieldOf(menu, "ID").number()); };
    switch (menuStep_) {
        case 0:
            press(menu, "KontrolTombol");
            break;
        case 1:
            press(menu, "Traffic" + options_.traffic);
            break;
        case 2:  // to the vehicle asked for, one press of next at a time
            if (options_.vehicle && shown() != *options_.vehicle) {
                if (++menuTries_ > 64) return fail("the showroom has no vehicle " + std::to_string(*options_.vehicle));
                press(menu, "NextCar");
                return;
            }
            menuTries_ = 0;
            break;
        case 3:
            if (!ownsVehicle(shown())) press(menu, "BuyCar");
            break;
        case 4:  // too dear: on to one it owns
            if (!ownsVehicle(shown())) {
                if (menuTries_ == 0)
                    log::info("Autopilot: vehicle " + std::to_string(shown()) + " costs more than the balance; taking one owned");
                if (++menuTries_ > 64) return fail("no vehicle is owned");
                press(menu, "NextCar");
                return;
            }
            break;
        case 5:
            press(menu, "SelectCar");
            break;
        case 6:
            if (!press(findByTypeName(engine_, "MapManager"), "TombolOrigin", Value(options_.origin)))
                fail("the route screen did not open");
            break;
        case 7:
            press(findByTypeName(engine_, "MapManager"), "TombolDestination", Value(options_.destination));
            phase_ = Phase::Loading;
            break;
        default: break;
    }
    ++menuStep_;
}

void Autopilot::loadingStep() {
    GameManager* gm = game();
    if (!gm || !gm->player || !gm->Esquina) {
        if (phaseTime_ > 120) fail("the driving scene did not come up");
        return;
    }
    if (phaseTime_ < 2) return;  // the terrain settles under the vehicle
    refreshRoute();
    if (!follower_.hasLine()) {
        if (phaseTime_ > 30) fail("no GPS route to the destination");
        return;
    }
    // The road graph runs along the middle of the road; a lane's middle is a quarter of it aside.
    follower_.laneOffset = gm->lajurTraffic == LajurKiri ? kLaneOffset : -kLaneOffset;
    moneyBefore_ = keys::Currency.read();
    vehicleName_ = gm->player->name();
    phase_ = Phase::Driving;
    phaseTime_ = 0;
    std::string line = "autopilot: driving " + vehicleName_ + " from " + kCityWords[std::clamp(keys::OriginID.read(), 0, 8)] +
                       " to " + kCityWords[std::clamp(keys::DestinationID.read(), 0, 8)];
    log::info(line);
    if (!options_.quiet) out_ << line << '\n' << std::flush;
}

void Autopilot::refreshRoute() {
    GraphwayGPS* gps = this->gps();
    if (!gps || !gps->waypoints || gps->waypoints->size() < 2) return;
    const auto& w = *gps->waypoints;
    // A new answer comes every frame from where the vehicle is; the line is only taken again when
    // it leads somewhere else or the vehicle has left it.
    if (follower_.hasLine() && glm::length(w.back().position - routeEnd_) < 1 && follower_.sideError() < 8 &&
        follower_.sideError() > -8)
        return;
    std::vector<Vec3> points;
    points.reserve(w.size());
    for (const auto& p : w) points.push_back(p.position);
    routeEnd_ = w.back().position;
    follower_.setLine(std::move(points));
}

bool Autopilot::readPose(Pose& pose) {
    GameManager* gm = game();
    SceneObject* player = gm ? gm->player.get() : nullptr;
    if (!player) return false;
    pose.position = player->transform().position();
    pose.forward = player->transform().forward();
    Vec3 v{0, 0, 0};
    if (auto* body = player->getComponent<Rigidbody>()) v = body->velocity();
    pose.speed = glm::dot(v, glm::normalize(pose.forward));
    return true;
}

void Autopilot::drive(const Pose& pose, float steer, float targetSpeed) {
    float error = targetSpeed - pose.speed;
    GameInput::steerAmount = steer;
    GameInput::handbrakeAmount = 0;
    if (targetSpeed <= 0.1f && pose.speed < 0.5f) {
        hold();
        GameInput::steerAmount = steer;
        return;
    }
    if (error > 0) {
        GameInput::accelAmount = std::clamp(0.15f + error * 0.25f, 0.0f, 1.0f);
        GameInput::brakeAmount = 0;
    } else if (error < -0.8f) {
        GameInput::accelAmount = 0;
        GameInput::brakeAmount = std::clamp(-error * 0.2f, 0.0f, 1.0f);
    } else {
        GameInput::accelAmount = 0;
        GameInput::brakeAmount = 0;
    }
}

void Autopilot::hold() {
    GameInput::accelAmount = 0;
    GameInput::brakeAmount = 1;
    GameInput::steerAmount = 0;
}

void Autopilot::indicate(float turnAhead) {
    GameManager* gm = game();
    if (!gm) return;
    int want = turnAhead < -0.6f ? -1 : turnAhead > 0.6f ? 1 : 0;
    if (std::abs(turnAhead) > 0.25f && want == 0) want = indicator_;  // keep it on through the turn
    if (want == indicator_) return;
    if (indicator_ == -1 && gm->isKiri) gm->TombolLampuKiri();
    if (indicator_ == 1 && gm->isKanan) gm->TombolLampuKanan();
    if (want == -1 && !gm->isKiri) gm->TombolLampuKiri();
    if (want == 1 && !gm->isKanan) gm->TombolLampuKanan();
    indicator_ = want;
}

float Autopilot::hazardSpeed(const Pose& pose, const Steering& steering, bool& waitingAtRed) {
    waitingAtRed = false;
    held_.clear();
    GameManager* gm = game();
    SceneObject* player = gm ? gm->player.get() : nullptr;
    const Rigidbody* own = player ? player->getComponent<Rigidbody>() : nullptr;
    float speed = std::max(0.0f, pose.speed);
    float limit = 1e9f;
    auto stopWithin = [&](float room) { return room <= 0 ? 0.0f : std::sqrt(2 * kBrakeRate * room); };

    // What stands on the road: rays at bumper height towards the aim point, one at each side.
    Vec3 heading = glm::normalize(flat(pose.forward));
    Vec3 toAim = flat(steering.aim - pose.position);
    Vec3 look = glm::length(toAim) > 1 ? glm::normalize(toAim) : heading;
    Vec3 side{look.z, 0, -look.x};
    float reach = kHalfLength + kGap + speed * speed / (2 * kBrakeRate) + 10;
    QueryFilter solids(Layers::kDefaultRaycastLayers, own, false);
    for (float offset : {0.0f, -1.1f, 1.1f}) {
        Vec3 from = pose.position + Vec3{0, 1.2f, 0} + side * offset;
        RaycastHit hit;
        if (!Physics::raycast(from, look, hit, reach, solids)) continue;
        if (hit.normal.y > 0.6f) continue;  // the road rising ahead
        // Nearer than the front bumper: something pressed against the side, not in the way.
        if (hit.distance < kHalfLength - 1) continue;
        SceneObject* it = hit.object();
        float v = stopWithin(hit.distance - kHalfLength - kGap);
        // A car across its way or coming towards it that stands waiting for the player: after a
        // while it goes first, slowly, as a driver waved through would.
        if (it && it->compareTag("Car")) {
            const Rigidbody* body = hit.rigidbody;
            bool standing = !body || glm::length(body->velocity()) < 0.5f;
            bool crossing = glm::dot(flat(it->transform().forward()), heading) < 0.5f;
            if (standing && crossing) {
                if (waitingFor_ != it->handle()) {
                    waitingFor_ = it->handle();
                    waitedFor_ = 0;
                }
                if (waitedFor_ > kWaveThrough) v = std::max(v, kCreepSpeed);
            }
        }
        if (v < limit) {
            limit = v;
            held_ = "behind " + (it ? "'" + it->name() + "'" : std::string("something")) + " " +
                    std::to_string(static_cast<int>(hit.distance)) + " m ahead";
        }
    }

    // Red lights and closed crossings: their volumes on our lane ahead, along the route, so that a
    // turn does not stop for the light of the lane it turns away from.
    const float redLook = kRedLook + speed * speed / (2 * kBrakeRate);
    for (SceneObject* red : tagged(Sight::RedLight)) {
        Vec3 at = red->transform().position();
        if (glm::length(flat(at - pose.position)) > redLook + kHalfLength + 4) continue;
        float ahead = follower_.aheadOnLane(at, redLook, 3.5f);
        if (ahead < kHalfLength - 1) continue;
        float room = ahead - kHalfLength - 1.5f;
        // Already at the line when it changed: go on rather than stop across it.
        if (room < 1 && speed > 4) continue;
        if (stopWithin(room) < limit) {
            limit = stopWithin(room);
            held_ = "at a red light";
        }
        waitingAtRed = true;
    }

    // Stops it will make: roll in slowly.
    auto slowFor = [&](Sight sight, const char* tag, bool wanted) {
        if (!wanted) return;
        for (SceneObject* stop : tagged(sight)) {
            Vec3 rel = flat(stop->transform().position() - pose.position);
            if (glm::length(flat(stop->transform().position() - lastStopDone_)) < 25) continue;
            float ahead = glm::dot(rel, heading), across = glm::dot(rel, Vec3{heading.z, 0, -heading.x});
            if (ahead < -2 || ahead > 80 || std::abs(across) > 14) continue;
            float v = std::max(kStopSpeed, stopWithin(ahead) * 0.7f);
            if (v < limit) {
                limit = v;
                held_ = std::string("rolling into a stop (") + tag + ")";
            }
        }
    };
    float fuel = gm && gm->fuelSystem ? gm->fuelSystem->fuelLeft() : 1e9f;
    float tank = gm && gm->fuelSystem ? static_cast<float>(fieldOf(gm->fuelSystem.get(), "kapasitas").number()) : 0;
    slowFor(Sight::PassengerStop, "Penumpang", gm && gm->penumpangManager);
    slowFor(Sight::CargoStop, "Pickup", gm && gm->pickupManager);
    slowFor(Sight::FuelStation, "POM", tank > 0 && fuel < kLowFuelShare * tank);
    slowFor(Sight::Ferry, "Kapal", true);
    slowFor(Sight::Finish, "Finish", true);
    return limit;
}

void Autopilot::driveStep(float dt) {
    GameManager* gm = game();
    Pose pose;
    if (!gm || !readPose(pose)) {
        if (engine_.isSceneLoaded("Menu")) fail("the game went back to the menu before the finish");
        return;
    }
    gameTime_ += dt;
    waitedFor_ += dt;
    distance_ += std::abs(pose.speed) * dt;
    look(dt);
    progress(dt);
    if (gm->Laut) return fail("fell into the sea");

    // A stop the vehicle stands at: what a player would press there.
    bool far = glm::length(flat(pose.position - lastStopDone_)) > 25;
    float tank = gm->fuelSystem ? static_cast<float>(fieldOf(gm->fuelSystem.get(), "kapasitas").number()) : 0;
    bool lowFuel = gm->fuelSystem && tank > 0 && gm->fuelSystem->fuelLeft() < kLowFuelShare * tank;
    Halt want = gm->Finish ? Halt::Finish
                : gm->KapalMaju && far ? Halt::Ferry
                : gm->Penumpang && far ? Halt::Passengers
                : gm->Pickup && far ? Halt::Cargo
                : gm->FuelPump && far && lowFuel ? Halt::Fuel
                : Halt::None;
    if (want != Halt::None) {
        halt_ = want;
        phase_ = want == Halt::Finish ? Phase::Finishing : Phase::Halting;
        phaseTime_ = 0;
        hold();
        return;
    }

    refreshRoute();
    Steering s = follower_.follow(pose);
    bool waitingAtRed = false;
    float target = std::min(s.bendSpeed, hazardSpeed(pose, s, waitingAtRed));
    // Near the end of the line: the finish marker stands there.
    target = std::min(target, std::max(kStopSpeed, std::sqrt(2 * 1.5f * follower_.distanceLeft())));
    // Steering hard at speed: slow down first.
    if (std::abs(s.steer) > 0.6f) target = std::min(target, 6.0f);
    drive(pose, s.steer, target);
    indicate(s.turnAhead);

    // Waiting behind traffic is stuck too once it lasts: a jam that never clears must end the run.
    bool behindTraffic = target < 0.5f;
    stuckTime_ = std::abs(pose.speed) < 0.5f && !waitingAtRed ? stuckTime_ + dt : 0;
    if (!behindTraffic && stuckTime_ > kStuckLimit) return fail("stuck for 60 s");
    if (behindTraffic && stuckTime_ > kJamLimit) return fail("stuck in traffic for 180 s, " + held_);
    wrongWayTime_ = std::abs(follower_.headingError()) > 2.2f && std::abs(pose.speed) > 1 ? wrongWayTime_ + dt : 0;
    if (wrongWayTime_ > kWrongWayLimit) return fail("going the wrong way");
}

void Autopilot::haltStep(float dt) {
    GameManager* gm = game();
    Pose pose;
    if (!gm || !readPose(pose)) return;
    gameTime_ += dt;
    hold();
    if (std::abs(pose.speed) > 0.3f && phaseTime_ < 10) return;  // standing first
    auto done = [&] {
        lastStopDone_ = pose.position;
        phase_ = Phase::Driving;
        phaseTime_ = 0;
    };
    switch (halt_) {
        case Halt::Passengers:
            if (phaseTime_ < 100) {  // pressed once, then boarding until the stop lets go
                passengers_ += static_cast<int>(gm->daftarPenumpang.size());
                gm->AngkutPenumpang();
                phaseTime_ = 100;
            }
            if (!gm->Penumpang || phaseTime_ > 130) done();
            break;
        case Halt::Cargo:
            gm->PickupBarang();
            done();
            break;
        case Halt::Fuel: {
            float before = gm->fuelSystem ? gm->fuelSystem->fuelLeft() : 0;
            gm->TombolIsiBBM();
            float after = gm->fuelSystem ? gm->fuelSystem->fuelLeft() : 0;
            fuelBought_ += std::max(0.0f, after - before);
            done();
            break;
        }
        case Halt::Ferry:
            GameInput::handbrakeAmount = 1;
            gm->TombolKapalMaju();
            phase_ = Phase::Ferry;
            phaseTime_ = 0;
            break;
        default: done(); break;
    }
}

// On the deck: brakes on until the ferry hands the vehicle back to the driving scene.
void Autopilot::ferryStep(float dt) {
    GameManager* gm = game();
    Pose pose;
    if (!gm || !readPose(pose)) return;
    gameTime_ += dt;
    progress(dt);
    hold();
    GameInput::handbrakeAmount = 1;
    SceneObject* player = gm->player.get();
    bool handedBack = player->parent() == nullptr && player->scene() && player->scene()->name() == "Play";
    if (phaseTime_ > 3 && handedBack) {
        GameInput::handbrakeAmount = 0;
        lastStopDone_ = pose.position;
        phase_ = Phase::Driving;
        phaseTime_ = 0;
    } else if (phaseTime_ > 300) {
        fail("the ferry did not arrive");
    }
}

void Autopilot::finishingStep(float dt) {
    GameManager* gm = game();
    gameTime_ += dt;
    if (gm && salary_ == 0) {
        hold();
        salary_ = gm->TotalGaji;
        gm->TombolFinishNo();
        return;
    }
    // The salary is paid at once; the menu follows after the fade.
    if (!gm || engine_.isSceneLoaded("Menu") || phaseTime_ > 15) tripDone();
}

void Autopilot::tripDone() {
    std::int64_t after = keys::Currency.read();
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "autopilot: trip %s -> %s in %s done: %.0f s of game time, %.1f km, %d passengers, "
                  "%.0f l of fuel bought, salary %d, money %lld -> %lld",
                  kCityWords[std::clamp(keys::OriginID.read(), 0, 8)], kCityWords[std::clamp(keys::DestinationID.read(), 0, 8)],
                  vehicleName_.c_str(), gameTime_, distance_ / 1000, passengers_, fuelBought_, salary_,
                  static_cast<long long>(moneyBefore_), static_cast<long long>(after));
    out_ << buf << '\n' << std::flush;
    log::info(buf);
    ++trips_;
    totalTime_ += gameTime_;
    if (totalTime_ < options_.keepDrivingFor) {  // and back again
        std::swap(options_.origin, options_.destination);
        phase_ = Phase::Menu;
        menuStep_ = menuTries_ = 0;
        phaseTime_ = gameTime_ = distance_ = fuelBought_ = 0;
        passengers_ = salary_ = 0;
        stuckTime_ = wrongWayTime_ = 0;
        lastStopDone_ = {1e9f, 0, 1e9f};
        follower_.setLine({});
        return;
    }
    phase_ = Phase::Done;
    const std::vector<double>& r = residentEachMinute_;
    if (options_.keepDrivingFor > 0 && r.size() >= 10) {
        // Single readings swing by a few per cent (the sanitizers' quarantine comes and goes in
        // large blocks), so each end of the comparison is the median of five readings.
        std::vector<double> last(r.end() - std::min<std::ptrdiff_t>(4, std::ssize(r) - 10), r.end());
        last.push_back(residentMB());
        double atTen = median({r.begin() + 7, r.begin() + std::min<std::size_t>(12, r.size())});
        double end = median(last), growth = (end - atTen) / atTen * 100;
        std::snprintf(buf, sizeof buf,
                      "autopilot: %d trips; resident memory %.1f MB at ten minutes, %.1f MB at the end (%+.1f %%; "
                      "medians of readings a minute apart)",
                      trips_, atTen, end, growth);
        std::string line = buf + heapFigures();
        out_ << line << '\n' << std::flush;
        log::info(line);
        if (growth > 5) fail("resident memory grew by more than 5 % after the first ten minutes");
    }
}

void Autopilot::memoryCheck(float dt) {
    if (options_.keepDrivingFor <= 0) return;
    sinceMemory_ += dt;
    if (sinceMemory_ < 60) return;
    sinceMemory_ = 0;
    double mb = residentMB();
    residentEachMinute_.push_back(mb);
    char buf[120];
    std::snprintf(buf, sizeof buf, "autopilot: minute %zu, resident memory %.1f MB", residentEachMinute_.size(), mb);
    std::string line = buf + heapFigures();
    out_ << line << '\n' << std::flush;
    log::info(line);
}

void Autopilot::progress(float dt) {
    sinceProgress_ += dt;
    if (sinceProgress_ < kProgressEvery) return;
    sinceProgress_ = 0;
    if (options_.quiet) return;
    Pose pose;
    readPose(pose);
    std::string terrain = where();
    char buf[240];
    std::snprintf(buf, sizeof buf, "autopilot: %s, %.0f km/h%s%s", terrain.c_str(), std::abs(pose.speed) * 3.6f,
                  held_.empty() ? "" : ", ", held_.c_str());
    out_ << buf << '\n' << std::flush;
}

}  // namespace lintas::autopilot
