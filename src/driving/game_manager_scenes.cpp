// GameManager: the first terrain load, the hand-over to the next terrain, the screen fades and the
// way back to the menu.
#include <string>

#include "driving/game_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "input/game_input.h"
#include "platform/services/analytics.h"

namespace lintas {

Routine GameManager::LoadSceneAwal(std::string terrain) {
    Engine& engine = Engine::current();
    if (!engine.isSceneLoaded(terrain)) {
        // The vehicle already stands where the terrain comes: it must not wait for the ground.
        async = engine.loadSceneAdditive(terrain, Engine::LoadPace::AtOnce);
        while (!async.done()) {
            if (loadingBar) loadingBar->setFillAmount(async.progress());
            co_await nextFrame();
        }
    }
    readTerrainData("Terrain " + std::to_string(static_cast<long long>(posisiX)));
    if (loadingBar) loadingBar->setFillAmount(0);
    if (CanvasLoading) CanvasLoading->setActive(false);
    startRoutine(ScreenFadeOut(0.5f));
}

Routine GameManager::LoadSceneSpawn(std::string currentScene, std::string nextScene, std::int32_t sensorID) {
    Engine::current().prepareScene(nextScene);  // read while the screen darkens, off the frame
    startRoutine(ScreenFadeIn(0.5f));
    co_await waitSeconds(1);  // the screen is half dark

    show(CanvasLoading, true);
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    Engine& engine = Engine::current();
    async = engine.loadSceneAdditive(nextScene);
    while (!async.done()) {
        if (loadingBar) loadingBar->setFillAmount(async.progress());
        co_await nextFrame();
    }
    if (async.failed()) {
        // No terrain beyond this border: unloading this one would drop the vehicle into nothing.
        log::warning("Terrain '" + nextScene + "' cannot be loaded; the vehicle stays in '" + currentScene + "'");
        if (loadingBar) loadingBar->setFillAmount(0);
        show(CanvasLoading, false);
        startRoutine(ScreenFadeOut(0.5f));
        co_return;
    }
    readTerrainData(nextScene);

    // Entry points pair crosswise with the sensors; the offset keeps the vehicle on its side of
    // the road, and flips with the traffic side.
    struct Entry {
        const Ref<SceneObject>* point;
        float keepLeftOffset;
    };
    const Entry entries[4] = {{&Teleport2, -2}, {&Teleport1, 3}, {&Teleport4, -3}, {&Teleport3, 3}};
    if (sensorID >= 1 && sensorID <= 4) {
        const Entry& e = entries[sensorID - 1];
        SceneObject* point = e.point->get();
        if (point && player) {
            float offset = lajurTraffic == LajurKanan ? -e.keepLeftOffset : e.keepLeftOffset;
            Vec3 p = point->transform().position();
            player->transform().setPositionAndRotation({p.x, p.y, p.z + offset}, point->transform().rotation());
        }
    }
    if (cameraControl) cameraControl->mode = CameraController::Mode::Follow;

    engine.unloadScene(currentScene);
    RequestInterstitial();  // a fresh one, whether or not the old one was shown

    if (loadingBar) loadingBar->setFillAmount(0);
    show(CanvasLoading, false);
    startRoutine(ScreenFadeOut(0.5f));
    GameInput::resetAmounts();
}

void GameManager::readTerrainData(const std::string& terrain) {
    // The object lives in its terrain: looking there first spares a walk over every other scene.
    Scene* own = Engine::current().scene(terrain);
    SceneObject* data = own ? own->find(terrain + " Data") : nullptr;
    if (!data) data = findObject(terrain + " Data");
    if (!data) {
        log::error("Terrain data object '" + terrain + " Data' not found; teleport and entry points stay as they were");
        return;
    }
    Esquina = data;
    Crane = data->child(0);
    Teleport1 = data->child(1);
    Teleport2 = data->child(2);
    Teleport3 = data->child(3);
    Teleport4 = data->child(4);
    CinematicParent = data->child(5);
}

Routine GameManager::ScreenFadeOut(float speed) {
    if (!screenFade) co_return;
    Color c = screenFade->color;
    c.a = 1;
    screenFade->color = c;
    while (c.a > 0) {
        c.a -= Time::delta() * speed;
        screenFade->color = c;
        co_await nextFrame();
        if (!screenFade) co_return;
    }
}

Routine GameManager::ScreenFadeIn(float speed) {
    if (!screenFade) co_return;
    Color c = screenFade->color;
    c.a = 0;
    screenFade->color = c;
    while (c.a < 1) {
        c.a += Time::delta() * speed;
        screenFade->color = c;
        co_await nextFrame();
        if (!screenFade) co_return;
    }
}

Routine GameManager::KeSceneAwal() {
    startRoutine(ScreenFadeIn(1));
    co_await waitSeconds(1);
    Engine::current().loadScene("Menu");
}

void GameManager::KembaliKemenu() {
    if (returningToMenu) return;  // the sea calls it every frame
    returningToMenu = true;
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    startRoutine(KeSceneAwal());
    Analytics::logEvent("kembali_kemenu", "menu", "auto");
}

void GameManager::TombolHome() {
    if (returningToMenu) return;
    returningToMenu = true;
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    startRoutine(KeSceneAwal());
    Analytics::logEvent("tombol_home", "home", "auto");
}

}  // namespace lintas
