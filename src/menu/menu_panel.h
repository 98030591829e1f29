#pragma once
// A panel of the menu that its own buttons open and close (the money offer, the warnings, the
// livery offer, the privacy panel).

#include "platform/reflect/describe.h"

namespace lintas {

class MenuPanel : public Component {
public:
    void TombolBuka();   // shows the panel; click
    void TombolTutup();  // hides it; click

    static void describe(Describe<MenuPanel>& d);
};

}  // namespace lintas
