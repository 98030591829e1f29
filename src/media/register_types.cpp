#include "media/register_types.h"

#include "media/snd_player.h"
#include "platform/reflect/describe.h"

namespace lintas::media {

void registerTypes() {
    registerType<SndPlayer>();
}

}  // namespace lintas::media
