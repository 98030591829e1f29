#pragma once
// The game's own menu scene in a headless engine, on an empty store unless a test writes first.

#include <string>

#include "menu/menu_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "shared/stored_keys.h"
#include "support/engine_fixture.h"

namespace lintas::testing {

class MenuTest : public EngineTest {
protected:
    // A store with no balance is cleared by the menu's first balance load, so a test's own keys
    // come with a balance unless the test wants a fresh store.
    void openMenu(bool freshStore = false) {
        if (!freshStore && !keys::Currency.exists()) keys::Currency.write(4000);
        log::setEcho(false);
        logStart = log::capturedCount();
        engine->loadScene("Menu");
        frames(2);
        menu = engine->findComponent<MenuManager>();
        ASSERT_NE(menu, nullptr);
    }
    SceneObject* find(const std::string& path) {
        SceneObject* o = engine->find(path.substr(0, path.find('/')));
        if (o && path.find('/') != std::string::npos) o = o->findChild(path.substr(path.find('/') + 1));
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool shown(const std::string& path) {
        SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        SceneObject* o = find(path);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : std::string("<no text>");
    }
    void press(const std::string& path) {
        SceneObject* o = find(path);
        ASSERT_NE(o, nullptr);
        Button* b = o->getComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->isInteractable()) << path;
        b->press();
        frames(1);
    }
    bool logged(const std::string& line) { return log::containsSince(logStart, line); }

    MenuManager* menu = nullptr;
    std::size_t logStart = 0;
};

}  // namespace lintas::testing
