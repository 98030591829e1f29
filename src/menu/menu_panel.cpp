/*
 * Switches the component's own scene object on or off for the panel's buttons, playing a click
 * sound after each change.
 */
#include "menu/menu_panel.h"

#include "media/snd_player.h"

namespace lintas {

void MenuPanel::TombolBuka() {
    object().setActive(true);
    SndPlayer::playClick();
}

void MenuPanel::TombolTutup() {
    object().setActive(false);
    SndPlayer::playClick();
}

void MenuPanel::describe(Describe<MenuPanel>& d) {
    d.op("TombolBuka", &MenuPanel::TombolBuka).op("TombolTutup", &MenuPanel::TombolTutup);
}

}  // namespace lintas
