/*
 * Registers the two driving types, ColorImg and GameManager, with the reflection layer.
 */
#include "driving/register_types.h"

#include "driving/color_img.h"
#include "driving/game_manager.h"
#include "platform/reflect/describe.h"

namespace lintas::driving {

void registerTypes() {
    registerType<ColorImg>();
    registerType<GameManager>();
}

}  // namespace lintas::driving
