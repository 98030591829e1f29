// The label blinker: a toggle at once and then every `waktu` seconds, and shown once it stops.
#include <gtest/gtest.h>

#include "input/blinker.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

class LabelBlinker : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        label = object("Label");
        blinker = object("Blinker")->addComponent<Blinker>();
        blinker->flashing_Label = label;
        frames(1);
    }
    SceneObject* label = nullptr;
    Blinker* blinker = nullptr;
};

TEST_F(LabelBlinker, ItTogglesAtOnceAndThenEveryPeriod) {
    blinker->waktu = 0.25f;
    blinker->activeBlinker();
    frames(1);
    EXPECT_FALSE(label->activeSelf());
    seconds(0.25);
    EXPECT_TRUE(label->activeSelf());
    seconds(0.25);
    EXPECT_FALSE(label->activeSelf());
}

// Stopped while the label is hidden or while it is shown, the label ends shown and stays so.
TEST_F(LabelBlinker, DisablingLeavesTheLabelShownWhateverTheLastToggleLeft) {
    for (double blinkFor : {0.1, 0.6}) {
        SCOPED_TRACE(blinkFor);
        blinker->activeBlinker();
        seconds(blinkFor);
        EXPECT_NE(label->activeSelf(), blinkFor < 0.5);
        blinker->disableBlinker();
        EXPECT_TRUE(label->activeSelf());
        seconds(2);
        EXPECT_TRUE(label->activeSelf());
    }
}

}  // namespace
}  // namespace lintas
