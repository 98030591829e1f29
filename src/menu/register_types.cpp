/*
 * Registers the menu's component types with the reflection layer, in one call that takes no
 * arguments and keeps no state of its own. The list is written out by hand: a component class
 * added to the menu is not registered here until it gets its own line, with its header included
 * above.
 */
#include "menu/register_types.h"

#include "menu/body_parts.h"
#include "menu/camber.h"
#include "menu/config.h"
#include "menu/content_manager.h"
#include "menu/custom_car.h"
#include "menu/gdpr.h"
#include "menu/gift_clock.h"
#include "menu/gift_manager.h"
#include "menu/keuangan.h"
#include "menu/livery_pages.h"
#include "menu/map_manager.h"
#include "menu/memori_manager.h"
#include "menu/menu_manager.h"
#include "menu/menu_panel.h"
#include "menu/progress_transfer.h"
#include "menu/remote_config_sample.h"
#include "menu/scene_loader.h"
#include "menu/t_money.h"
#include "menu/t_shop.h"
#include "platform/reflect/describe.h"

namespace lintas::menu {

void registerTypes() {
    registerType<Keuangan>();
    registerType<T_Money>();
    registerType<Config>();
    registerType<GiftClock>();
    registerType<MemoriManager>();
    registerType<SceneLoader>();
    registerType<ContentManager>();
    registerType<MenuManager>();
    registerType<GDPR>();
    registerType<RemoteConfigSample>();
    registerType<ProgressTransfer>();
    registerType<MenuPanel>();
    registerType<GiftManager>();
    registerType<MapManager>();
    registerType<CustomCar>();
    registerType<LiveryPages>();
    registerType<T_Shop>();
    // The part types come in pairs, a plain one here and its Selection counterpart further down;
    // T_Rings belongs with T_RingSelection, spelt without the s.
    registerType<T_FrontBumper>();
    registerType<T_RearBumper>();
    registerType<T_SideSkirt>();
    registerType<T_Rings>();
    registerType<T_Spoiler>();
    registerType<T_FrontBumperSelection>();
    registerType<T_RearBumperSelection>();
    registerType<T_SideSkirtSelection>();
    registerType<T_RingSelection>();
    registerType<T_SpoilerSelection>();
    registerType<VehicleCamber>();
    registerType<CamberManager>();
}

}  // namespace lintas::menu
