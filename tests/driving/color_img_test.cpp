// The dashboard colour switcher: index bounds, toggling, the graphics it finds and the colour it keeps.
#include <gtest/gtest.h>

#include "driving/color_img.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

using Backlight = testing::EngineTest;

// The two colours differ in red, green and blue, so a comparison can tell which entry the graphic
// took.
constexpr Color kDim{0.1f, 0.1f, 0.1f, 1};
constexpr Color kLit{0.2f, 0.8f, 1, 1};

TEST_F(Backlight, SetsEntriesInRangeAndIgnoresTheRest) {
    SceneObject* o = object("Gauge");
    auto* image = o->addComponent<Image>();
    auto* c = o->addComponent<ColorImg>();
    EXPECT_EQ(c->image.get(), image);  // found on its own object
    c->colors = {kDim, kLit};
    c->setColor(1);
    EXPECT_EQ(image->color, kLit);
    EXPECT_EQ(c->indexColor, 1);
    // With two entries the valid indices are 0 and 1: 2 is one past the end and -1 is below the
    // start. Each must leave both the graphic and the stored index as they were.
    for (int bad : {2, -1}) {
        c->setColor(bad);
        EXPECT_EQ(image->color, kLit) << bad;
        EXPECT_EQ(c->indexColor, 1) << bad;
    }
    // The index is still 1 here, so the first toggle goes to entry 0 and the second back to entry
    // 1.
    c->toogleColor();
    EXPECT_EQ(image->color, kDim);
    c->toogleColor();
    EXPECT_EQ(image->color, kLit);
    // Index 0 is in range, so only the cleared flag can account for the colour staying lit.
    c->isActive = false;
    c->setColor(0);
    EXPECT_EQ(image->color, kLit);
}

TEST_F(Backlight, OneColourCannotToggle) {
    SceneObject* o = object("Gauge");
    auto* image = o->addComponent<Image>();
    auto* c = o->addComponent<ColorImg>();
    c->colors = {kLit};
    c->toogleColor();
    EXPECT_EQ(image->color, (Color{1, 1, 1, 1}));
}

TEST_F(Backlight, RawImageIsTheFallbackAndItsColourCanBecomeEntryZero) {
    SceneObject* o = object("Needle");
    // The object is off while its parts are added, so updateIndexZero is already set when it is
    // switched on and the colour is taken.
    o->setActive(false);
    auto* raw = o->addComponent<RawImage>();
    raw->color = kDim;
    auto* c = o->addComponent<ColorImg>();
    c->updateIndexZero = true;
    o->setActive(true);
    EXPECT_FALSE(c->image);
    EXPECT_EQ(c->rawImage.get(), raw);
    EXPECT_EQ(c->colors[0], kDim);
    EXPECT_EQ(c->colors[1], (Color{0, 0, 0, 1}));
}

TEST_F(Backlight, ShowingAgainReappliesTheCurrentColourWhenAsked) {
    SceneObject* o = object("Gauge");
    auto* image = o->addComponent<Image>();
    auto* c = o->addComponent<ColorImg>();
    c->colors = {kDim, kLit};
    c->updateOnEnable = true;
    c->setColor(1);
    o->setActive(false);
    // The colour is changed behind the component's back while the object is hidden; kLit can only
    // return if showing the object applies entry 1 again.
    image->color = kDim;
    o->setActive(true);
    EXPECT_EQ(image->color, kLit);
}

}  // namespace
}  // namespace lintas
