/*
 * Registers the media components, one registerType call for each type; a new component type needs
 * its own line here.
 */
#include "media/register_types.h"

#include "media/browser_setup.h"
#include "media/mp3_manager.h"
#include "media/snd_player.h"
#include "platform/reflect/describe.h"

namespace lintas::media {

void registerTypes() {
    registerType<BrowserMP3>();
    registerType<BrowserVideo>();
    registerType<MP3Manager>();
    registerType<SndPlayer>();
}

}  // namespace lintas::media
