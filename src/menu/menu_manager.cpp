#include "menu/menu_manager.h"

#include "platform/scene/engine.h"

namespace lintas {

void MenuManager::GantiScene(const std::string& sceneName) { Engine::current().loadScene(sceneName); }

void MenuManager::describe(Describe<MenuManager>& d) { d.op("GantiScene", &MenuManager::GantiScene); }

}  // namespace lintas
