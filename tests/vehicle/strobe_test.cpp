// The strobe sequencer: pass colours and timing, frame order over the atlas, entries that end the
// cycle, and the switch that runs it only while the lamp wears the strobe material.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/mesh.h"
#include "support/engine_fixture.h"
#include "vehicle/strobo_lamp.h"

namespace lintas {
namespace {

using Anim = StroboLamp::TAnimation;
using Order = StroboLamp::TOrder;

// Fixture for a lens and its sequencer. Tests build the lens, add the sequencer disabled, enable
// it and then read the lens's material at chosen game times.
class Strobe : public testing::EngineTest {
protected:
    // A lens wearing `worn`, with a sequencer over `entries` added disabled, as lamps are.
    MeshRenderer* lens(const MaterialPtr& worn) {
        SceneObject* o = object("StroboLamp");
        o->addComponent<MeshFilter>()->mesh = Mesh::box();
        auto* r = o->addComponent<MeshRenderer>();
        r->setSharedMaterial(worn);
        return r;
    }
    StroboLamp* sequencer(MeshRenderer* r, std::vector<Anim> entries) {
        auto* s = r->object().addComponent<StroboLamp>();
        // Disabled before the entries are assigned, so the sequence begins when a test, or the
        // switch, enables it with its list complete.
        s->setEnabled(false);
        s->Animations = std::move(entries);
        return s;
    }
    Anim entry(TexturePtr texture, Order order = Order::Order, int x = 1, int y = 1) {
        Anim a;
        a.AnimTexture = std::move(texture);
        a.FramesOrder = order;
        a.XTiles = x;
        a.YTiles = y;
        return a;
    }
    // Runs frames until game time `t` and returns the lens's glow then.
    Material& at(MeshRenderer* r, double t) {
        while (engine->time() + 1e-9 < t) frames(1);
        // Time runs forwards only, so calls must ask for rising times; for a time already past,
        // the glow of the present is returned. The small slack in the loop keeps rounding in the
        // summed frame times from adding a frame.
        return *r->material();
    }
    TexturePtr atlas = Texture::create(8, 4, {1, 1, 1, 1});
    MaterialPtr on = Material::create("strobe on", "Strobe");
};

// Colour channels may differ by rounding, but alpha must match exactly.
bool same(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f && a.a == b.a;
}

TEST_F(Strobe, DefaultsLastOneSecondAndShowSixColoursTheLastForFivePasses) {
    MeshRenderer* r = lens(on);
    // The defaults play ten passes of 0.1 s. The first five show green, red, blue, yellow and
    // cyan, and magenta holds for the other five, which makes up the one second.
    StroboLamp* s = sequencer(r, {entry(atlas)});
    s->setEnabled(true);
    EXPECT_TRUE(r->ownsMaterial());
    EXPECT_EQ(r->material()->texture("_EmissionMap"), atlas);

    const Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 0.9215686f, 0.0156863f, 1},
        cyan{0, 1, 1, 1}, magenta{1, 0, 1, 1};
    struct Sample {
        double t;
        Color c;
    };
    // Each pass of one 1 × 1 atlas frame holds 0.1 s; then the single entry starts again.
    const std::vector<Sample> samples{{0.05, green},   {0.15, red},     {0.25, blue},    {0.35, yellow},
                                      {0.45, cyan},    {0.55, magenta}, {0.75, magenta}, {0.95, magenta},
                                      {1.05, green},   {1.15, red}};
    // The samples lie in the middle of a pass, three frames from either edge, so a change that
    // lands a frame early or late doesn't upset them.
    for (const Sample& x : samples)
        EXPECT_TRUE(same(at(r, x.t).color("_EmissionColor"), x.c)) << "at " << x.t << " s";
    // A 1 × 1 atlas is shown whole: scale 1 and no offset.
    EXPECT_EQ(at(r, 1.2).vector("_EmissionMapScaleOffset"), Vec4(1, 1, 0, 0));
}

TEST_F(Strobe, APingPongAtlasOfFourByTwoRunsEightFramesForwardsThenBackwards) {
    MeshRenderer* r = lens(on);
    Anim a = entry(atlas, Order::PingPong, 4, 2);
    // Three passes over 4 * 2 = 8 tiles give the 24 frames sampled below. Each pass starts on the
    // tile where the one before ended, which is why 8 and 1 come twice in a row.
    a.PlayCount = 3;
    StroboLamp* s = sequencer(r, {a});
    s->setEnabled(true);

    // Frame 1 is the atlas's top-left tile; numbers run left to right, top row first.
    auto frameShown = [&](double t) {
        Vec4 v = at(r, t).vector("_EmissionMapScaleOffset");
        EXPECT_FLOAT_EQ(v.x, 0.25f);
        EXPECT_FLOAT_EQ(v.y, 0.5f);
        // Turns the offset back into a tile number. v counts from the bottom, so the top row has
        // offset 0.5 and the lower one 0. An offset of (0.25, 0) is column 1, row 1, which gives 1
        // * 4 + 1 + 1 = 6.
        int column = static_cast<int>(std::lround(v.z / 0.25f));
        int row = static_cast<int>(std::lround((0.5f - v.w) / 0.5f));
        return row * 4 + column + 1;
    };
    std::vector<int> shown;
    for (int k = 0; k < 24; ++k) shown.push_back(frameShown(0.05 + 0.1 * k));
    const std::vector<int> want{1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(shown, want);
}

TEST_F(Strobe, AnEntryWithoutTextureOrSpeedEndsTheCycle) {
    // One way of stopping the cycle, with the lens and sequencer made for it. Both cases run side
    // by side in one engine, so they share the same clock.
    struct Case {
        const char* name;
        Anim stopper;
        MeshRenderer* lens = nullptr;
        StroboLamp* sequencer = nullptr;
    };
    Anim fpsZero = entry(atlas);
    fpsZero.FPS = 0;
    std::vector<Case> cases{{"no texture", entry(nullptr)}, {"FPS 0", fpsZero}};
    TexturePtr never = Texture::create(2, 2);
    for (Case& c : cases) {
        Anim first = entry(atlas);
        // Two passes end at 0.2 s. At 0.15 s the second, red one is showing; at 0.3 s the
        // sequencer has already met the stopping entry.
        first.PlayCount = 2;
        c.lens = lens(on);
        // The third entry has a texture of its own. Were the stopper skipped instead of ending the
        // cycle, that texture would turn up on the lens.
        c.sequencer = sequencer(c.lens, {first, c.stopper, entry(never)});
        c.sequencer->setEnabled(true);
    }
    for (Case& c : cases) EXPECT_TRUE(same(at(c.lens, 0.15).color("_EmissionColor"), {1, 0, 0, 1})) << c.name;
    std::vector<std::uint64_t> settled;
    // The version number counts writes to the material, so an equal number two seconds later means
    // that nothing has touched it since.
    for (Case& c : cases) settled.push_back(at(c.lens, 0.3).version());
    seconds(2);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The index stays on the stopping entry; it neither moves to 2 nor goes back to 0.
        EXPECT_EQ(c.sequencer->animID, 1) << c.name;
        EXPECT_EQ(c.lens->material()->version(), settled[i]) << c.name << ": nothing more is written";
        EXPECT_EQ(c.lens->material()->texture("_EmissionMap"), atlas) << c.name;
    }
}

TEST_F(Strobe, EntriesWithNoPassesDoNotHoldUpTheFrame) {
    MeshRenderer* r = lens(on);
    Anim empty = entry(atlas);
    // With no pass to wait for, a sequencer that ran from entry to entry without giving up the
    // frame would circle for ever. That frames() returns at all is part of what is tested.
    empty.PlayCount = 0;
    StroboLamp* s = sequencer(r, {empty, empty});
    s->setEnabled(true);
    frames(3);
    EXPECT_EQ(s->animID, 1);
}

TEST_F(Strobe, RandomStepsStayOnTheAtlasGrid) {
    MeshRenderer* r = lens(on);
    StroboLamp* s = sequencer(r, {entry(atlas, Order::Random, 4, 1)});
    s->setEnabled(true);
    for (int k = 0; k < 40; ++k) {
        Vec4 v = at(r, 0.05 + 0.1 * k).vector("_EmissionMapScaleOffset");
        // On a 4 × 1 atlas the offset across can be 0, 0.25, 0.5 or 0.75. 1 would already be the
        // edge of the picture, so the upper bound is strict.
        EXPECT_GE(v.z, 0.0f);
        EXPECT_LT(v.z, 1.0f);
        EXPECT_NEAR(v.z * 4, std::round(v.z * 4), 1e-4f) << "a whole number of tiles";
        EXPECT_FLOAT_EQ(v.w, 0.0f) << "one row: no step down";
    }
}

TEST_F(Strobe, TheSwitchRunsTheSequencerOnlyWhileTheLampWearsTheStrobeMaterial) {
    MaterialPtr off = Material::create("strobe off");
    MeshRenderer* r = lens(off);
    StroboLamp* s = sequencer(r, {entry(atlas)});
    auto* control = r->object().addComponent<ControlStrobo>();
    // The switch compares by shader name: `on` was made with the shader "Strobe", while `off` was
    // made without naming one.
    control->shader1 = "Strobe";
    frames(2);
    EXPECT_FALSE(s->enabled());
    EXPECT_FALSE(r->ownsMaterial()) << "the off lens is left as it is";

    r->setSharedMaterial(on);
    frames(1);
    EXPECT_TRUE(s->enabled());
    // Kept so that the instance of the first run can still be looked at after the lens has been
    // given another.
    MaterialPtr first = r->material();
    EXPECT_EQ(first->shader(), "Strobe");
    EXPECT_TRUE(first->hasProperty("_EmissionColor"));
    EXPECT_FALSE(on->hasProperty("_EmissionColor")) << "the shared strobe material stays clean";

    r->setSharedMaterial(off);
    frames(1);
    EXPECT_FALSE(s->enabled());

    // Switched on again: a new sequence on the new instance, and the old one stops flashing.
    r->setSharedMaterial(on);
    frames(1);
    MaterialPtr second = r->material();
    EXPECT_NE(second, first);
    // Half a second covers several colour changes. A sequence left running from the first time
    // would raise the old version, and the new version has to rise to show that the flashing goes
    // on.
    std::uint64_t oldVersion = first->version();
    std::uint64_t newVersion = second->version();
    seconds(0.5);
    EXPECT_EQ(first->version(), oldVersion);
    EXPECT_GT(second->version(), newVersion);
}

TEST_F(Strobe, WithoutAnimationsTheLampIsLeftAlone) {
    MeshRenderer* r = lens(on);
    StroboLamp* s = sequencer(r, {});
    s->setEnabled(true);
    frames(3);
    // With an empty list the sequencer doesn't take a material instance of its own, so the lens
    // keeps the shared one, and the index keeps its starting value of -1.
    EXPECT_FALSE(r->ownsMaterial());
    EXPECT_EQ(s->animID, -1);
}

}  // namespace
}  // namespace lintas
