/*
 * Passes the ten input component types to registerType in one call. Each component's header is
 * included because the template needs the complete type. Adding a component here takes both its
 * header and a line in registerTypes.
 */
#include "input/register_types.h"

#include "input/blinker.h"
#include "input/car_input.h"
#include "input/controls_panel.h"
#include "input/engine_sound.h"
#include "input/game_input.h"
#include "input/player_controls.h"
#include "input/setir.h"
#include "input/speedo_meter.h"
#include "input/test_input.h"
#include "input/transmisi.h"
#include "platform/reflect/describe.h"

namespace lintas::input {

void registerTypes() {
    registerType<CarInput>();
    registerType<GameInput>();
    registerType<Setir>();
    registerType<TestInput>();
    registerType<Blinker>();
    registerType<ControlsPanel>();
    registerType<PlayerControls>();
    registerType<Transmisi>();
    registerType<SpeedoMeter>();
    registerType<EngineSound>();
}

}  // namespace lintas::input
