// GameManager: the first terrain load, the screen fades and the way back to the menu.
#include <string>

#include "driving/game_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"

namespace lintas {

Routine GameManager::LoadSceneAwal(std::string terrain) {
    Engine& engine = Engine::current();
    if (!engine.isSceneLoaded(terrain)) {
        async = engine.loadSceneAdditive(terrain);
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

void GameManager::readTerrainData(const std::string& terrain) {
    SceneObject* data = findObject(terrain + " Data");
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
    startRoutine(KeSceneAwal());
    Analytics::logEvent("kembali_kemenu", "menu", "auto");
}

void GameManager::TombolHome() {
    startRoutine(KeSceneAwal());
    Analytics::logEvent("tombol_home", "home", "auto");
}

}  // namespace lintas
