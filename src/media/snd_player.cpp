/*
 * Plays short interface sounds through one shared player. Enabling a SndPlayer makes it current;
 * the static calls then use its clips and its audio source, and do nothing while there is no
 * current player.
 */
#include "media/snd_player.h"

#include "platform/scene/scene_object.h"

namespace lintas {

Ref<SndPlayer> SndPlayer::current;

void SndPlayer::playClick() {
    if (SndPlayer* p = current.get()) p->clickSound();
}

void SndPlayer::playBeep() {
    if (SndPlayer* p = current.get()) p->beepSound();
}

void SndPlayer::clickSound() { playOnCurrent(clickClip); }

void SndPlayer::beepSound() { playOnCurrent(beepClip); }

// The clip comes from the caller's player but the source from current, so the two can belong to
// different objects. A missing clip or source means silence.
void SndPlayer::playOnCurrent(const AudioClipPtr& clip) {
    SndPlayer* p = current.get();
    if (!p || !clip) return;
    if (AudioSource* source = p->audioSource.get()) source->playOneShot(clip.get(), 1.0f);
}

void SndPlayer::onEnabled() {
    current = this;
    // Found before the start sound, which plays through it.
    audioSource = object().getComponent<AudioSource>();
    if (audioSource && engineStartClip) audioSource->playOneShot(engineStartClip.get(), 1.0f);
}

void SndPlayer::describe(Describe<SndPlayer>& d) {
    d.field("audioSource", &SndPlayer::audioSource)
        .field("engineStartClip", &SndPlayer::engineStartClip)
        .field("clickClip", &SndPlayer::clickClip)
        .field("beepClip", &SndPlayer::beepClip)
        .op("clickSound", &SndPlayer::clickSound)
        .op("beepSound", &SndPlayer::beepSound)
        .staticOp("playClick", &SndPlayer::playClick)
        .staticOp("playBeep", &SndPlayer::playBeep);
}

}  // namespace lintas
