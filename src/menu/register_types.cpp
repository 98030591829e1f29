#include "menu/register_types.h"

#include "menu/config.h"
#include "menu/content_manager.h"
#include "menu/gdpr.h"
#include "menu/keuangan.h"
#include "menu/memori_manager.h"
#include "menu/menu_manager.h"
#include "menu/progress_transfer.h"
#include "menu/remote_config_sample.h"
#include "menu/scene_loader.h"
#include "menu/t_money.h"
#include "platform/reflect/describe.h"

namespace lintas::menu {

void registerTypes() {
    registerType<Keuangan>();
    registerType<T_Money>();
    registerType<Config>();
    registerType<MemoriManager>();
    registerType<SceneLoader>();
    registerType<ContentManager>();
    registerType<MenuManager>();
    registerType<GDPR>();
    registerType<RemoteConfigSample>();
    registerType<ProgressTransfer>();
}

}  // namespace lintas::menu
