#pragma once
// The interface sounds of both scenes: a click and a beep that any component plays through the
// class-wide calls, on the player switched on last, with that player's own clips.

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"

namespace lintas {

class SndPlayer : public Component {
public:
    static void playClick();   // the click of current; nothing without one
    static void playBeep();    // the beep of current; nothing without one
    void clickSound();         // this player's click, once, on current's sound player
    void beepSound();          // this player's beep, once, on current's sound player

    static Ref<SndPlayer> current;  // switched on most recently; empty once it is destroyed

    Ref<AudioSource> audioSource;   // on the same object, found when switched on
    AudioClipPtr engineStartClip;
    AudioClipPtr clickClip;
    AudioClipPtr beepClip;

    static void describe(Describe<SndPlayer>& d);
    void onEnabled() override;

private:
    void playOnCurrent(const AudioClipPtr& clip);
};

}  // namespace lintas
