#pragma once
// The menu scene's controller. So far it only changes scene, for the menu's drive button; the
// garage, the routes and the settings grow on it.

#include <string>

#include "platform/reflect/describe.h"

namespace lintas {

class MenuManager : public Component {
public:
    void GantiScene(const std::string& sceneName);  // opens the named scene at once, in place of the menu

    static void describe(Describe<MenuManager>& d);
};

}  // namespace lintas
