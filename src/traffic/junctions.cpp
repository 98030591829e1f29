/*
 * Cycles the signals of three-way and four-way junctions by time and picks which of two junction
 * sets is active. Each junction owns a timer that runSignals advances; greenSignalAt turns it into
 * a signal number, and setSignal shows the result by switching scene objects on and off. The
 * junctions share no state, so each runs its own cycle.
 */
#include "traffic/junctions.h"

#include <initializer_list>
#include <utility>

#include "platform/scene/engine.h"
#include "shared/driving_scene.h"

namespace lintas {

namespace {

constexpr float kGreen = 10;  // seconds each signal is green
constexpr float kPause = 3;   // all red between two phases

// Red and green are always set as opposites, and a missing object is skipped.
void setSignal(const Ref<SceneObject>& red, const Ref<SceneObject>& green, bool isGreen) {
    if (SceneObject* g = green.get()) g->setActive(isGreen);
    if (SceneObject* r = red.get()) r->setActive(!isGreen);
}

// One frame of a junction's cycle: the timer runs on, starts again after the cycle, and the signal
// whose phase it is shows green while the others show red. Each pair is (red, green).
void runSignals(float& timer, std::initializer_list<std::pair<const Ref<SceneObject>*, const Ref<SceneObject>*>> signals) {
    timer += Time::delta();
    int green = greenSignalAt(timer, static_cast<int>(signals.size()));
    // On the frame that ends the cycle the lamps keep what they showed; the first signal turns
    // green on the next frame.
    if (green < 0) {
        timer = 0;
        return;
    }
    // Counting starts at 1 to match greenSignalAt, whose 0 therefore matches no signal and leaves
    // all of them red.
    int index = 1;
    for (const auto& [red, lit] : signals) setSignal(*red, *lit, green == index++);
}

}  // namespace

int greenSignalAt(float timer, int signals) {
    // The last phase has no pause after it, so four signals take 4 * 13 - 3 = 49 seconds and three
    // take 36. Greens start at 0, 13, 26 and 39; a timer of 11 falls in a pause and gives 0, and
    // 49 gives -1.
    float cycle = signals * (kGreen + kPause) - kPause;
    if (timer >= cycle) return -1;
    for (int s = 1; s <= signals; ++s) {
        float start = static_cast<float>(s - 1) * (kGreen + kPause);
        if (timer >= start && timer < start + kGreen) return s;
    }
    return 0;
}

void Perempatan::describe(Describe<Perempatan>& d) {
    d.field("Merah1", &Perempatan::Merah1).field("Hijau1", &Perempatan::Hijau1)
        .field("Merah2", &Perempatan::Merah2).field("Hijau2", &Perempatan::Hijau2)
        .field("Merah3", &Perempatan::Merah3).field("Hijau3", &Perempatan::Hijau3)
        .field("Merah4", &Perempatan::Merah4).field("Hijau4", &Perempatan::Hijau4)
        .field("timer", &Perempatan::timer);
}

void Perempatan::onFrame() {
    runSignals(timer, {{&Merah1, &Hijau1}, {&Merah2, &Hijau2}, {&Merah3, &Hijau3}, {&Merah4, &Hijau4}});
}

void Pertigaan::describe(Describe<Pertigaan>& d) {
    d.field("Merah1", &Pertigaan::Merah1).field("Hijau1", &Pertigaan::Hijau1)
        .field("Merah2", &Pertigaan::Merah2).field("Hijau2", &Pertigaan::Hijau2)
        .field("Merah3", &Pertigaan::Merah3).field("Hijau3", &Pertigaan::Hijau3)
        .field("timer", &Pertigaan::timer);
}

void Pertigaan::onFrame() { runSignals(timer, {{&Merah1, &Hijau1}, {&Merah2, &Hijau2}, {&Merah3, &Hijau3}}); }

void TrafficLightManager::describe(Describe<TrafficLightManager>& d) {
    d.field("PerempatanKiri", &TrafficLightManager::PerempatanKiri)
        .field("PerempatanKanan", &TrafficLightManager::PerempatanKanan)
        .field("gameManager", &TrafficLightManager::gameManager);
}

void TrafficLightManager::onStarted() {
    gameManager = findGameController();
    // Any value other than LajurKanan selects PerempatanKiri, so one set is switched on and the
    // other off.
    bool keepRight = lajurTrafficOf(gameManager.get()) == LajurKanan;
    if (SceneObject* kiri = PerempatanKiri.get()) kiri->setActive(!keepRight);
    if (SceneObject* kanan = PerempatanKanan.get()) kanan->setActive(keepRight);
}

}  // namespace lintas
