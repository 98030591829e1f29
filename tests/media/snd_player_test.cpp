// The interface sounds: who is current, whose clips play, and silence once the player is gone.
#include <gtest/gtest.h>

#include "media/snd_player.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// The tests compare clips by name alone, through played(), so every clip gets its own name and the
// samples are the same.
AudioClipPtr tone(const std::string& name) { return AudioClip::fromSamples(name, 1, 8000, std::vector<float>(800, 0.5f)); }

class Sounds : public testing::EngineTest {
protected:
    // A player on its own object, switched on at once.
    SndPlayer* player(const std::string& name) {
        // The object stays off while the source and player are added and the clips set. A player
        // added to an active object takes over at once, before it has any clips to start with.
        SceneObject* o = object(name);
        o->setActive(false);
        o->addComponent<AudioSource>();
        // The fixture never assigns audioSource: the player picks up the source already on its
        // object.
        auto* p = o->addComponent<SndPlayer>();
        p->engineStartClip = tone(name + " start");
        p->clickClip = tone(name + " click");
        p->beepClip = tone(name + " beep");
        // Switching on makes this player current and plays its start clip, so the lists below
        // begin with "<name> start".
        o->setActive(true);
        return p;
    }
    // Lists the source's one-shots in the order they were played. It needs a player that has a
    // source.
    static std::vector<std::string> played(const SndPlayer* p) {
        std::vector<std::string> names;
        for (const auto& v : p->audioSource->oneShots()) names.push_back(v.clip->name());
        return names;
    }
};

TEST_F(Sounds, TheLastSwitchedOnPlaysEveryClickAndBeepWithItsOwnClips) {
    SndPlayer* menu = player("Menu sounds");
    SndPlayer* cockpit = player("Cockpit sounds");

    SndPlayer::playClick();
    SndPlayer::playBeep();
    menu->clickSound();  // an instance's clip, played on current's source

    EXPECT_EQ(SndPlayer::current.get(), cockpit);
    // Being replaced as current leaves the first player's source alone: it still holds just its
    // own start clip.
    EXPECT_EQ(played(menu), std::vector<std::string>{"Menu sounds start"});
    EXPECT_EQ(played(cockpit), (std::vector<std::string>{"Cockpit sounds start", "Cockpit sounds click",
                                                         "Cockpit sounds beep", "Menu sounds click"}));
}

TEST_F(Sounds, TwoClicksInARowOverlap) {
    SndPlayer* p = player("Sounds");
    SndPlayer::playClick();
    SndPlayer::playClick();
    // The second click is added beside the first instead of replacing it, each at full volume.
    EXPECT_EQ(played(p), (std::vector<std::string>{"Sounds start", "Sounds click", "Sounds click"}));
    for (const auto& v : p->audioSource->oneShots()) EXPECT_FLOAT_EQ(v.volumeScale, 1.0f);
}

TEST_F(Sounds, SwitchingOffAndOnAgainRestartsTheEngineSoundAndTakesCurrentBack) {
    SndPlayer* first = player("First");
    SndPlayer* second = player("Second");
    first->object().setActive(false);
    EXPECT_EQ(SndPlayer::current.get(), second);  // switching off hands nothing back

    first->object().setActive(true);

    EXPECT_EQ(SndPlayer::current.get(), first);
    EXPECT_EQ(played(first), std::vector<std::string>{"First start"});  // stopping cleared the first
    SndPlayer::playBeep();
    EXPECT_EQ(played(first), (std::vector<std::string>{"First start", "First beep"}));
}

TEST_F(Sounds, NothingPlaysOnceTheCurrentPlayerIsDestroyed) {
    SndPlayer* p = player("Sounds");
    destroy(&p->object());
    frames(1);
    // current must read as empty here rather than keep pointing at a player that is gone.
    EXPECT_FALSE(SndPlayer::current);
    SndPlayer::playClick();  // must not touch the destroyed player
    SndPlayer::playBeep();
}

TEST_F(Sounds, APlayerWithoutASoundSourceStaysSilent) {
    SceneObject* o = object("Bare");
    auto* p = o->addComponent<SndPlayer>();
    p->clickClip = tone("click");
    // Having no source does not stop a player from becoming current, so playClick() reaches one
    // with a clip and nothing to play it on.
    EXPECT_EQ(SndPlayer::current.get(), p);
    SndPlayer::playClick();
    EXPECT_FALSE(p->audioSource);
}

}  // namespace
}  // namespace lintas
