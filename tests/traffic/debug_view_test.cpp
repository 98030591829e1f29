// A road's debug view: its lanes and path points as debug lines, only while the renderer shows them.
#include <gtest/gtest.h>

#include "platform/render/render_system.h"
#include "support/engine_fixture.h"
#include "traffic/traffic_manager.h"
#include "traffic/traffic_point.h"

namespace lintas {
namespace {

// Builds a straight road of three points and two lanes, then counts the debug lines it hands to
// the renderer, telling lanes from points by colour. The road's manager is left disabled, so the
// lines come from the tests' own calls to DrawCurved and onLateFrame. The renderer's
// showDebugLines must be on before such a call, because nothing is kept for later while it is off.
class DebugViewTest : public testing::EngineTest {
protected:
    TrafficManager* road(bool loop) {
        SceneObject* o = object("Road");
        auto* m = o->addComponent<TrafficManager>();
        m->setEnabled(false);
        m->numberOfWays = 2;
        m->loopPath = loop;
        for (int i = 0; i < 3; ++i) m->CreateWaypoint({0, 0, 10.0f * static_cast<float>(i)}, "P" + std::to_string(i));
        return m;
    }
    static int count(const std::vector<DebugLine>& lines, Color c) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const DebugLine& l) { return l.color == c; }));
    }
    const Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};
};

TEST_F(DebugViewTest, LanesInTheirDirectionColourAndABoxOverEachPoint) {
    RenderSystem& render = engine->system<RenderSystem>();
    render.showDebugLines = true;
    road(false)->DrawCurved(true);
    const std::vector<DebugLine>& lines = render.debugLines();
    EXPECT_EQ(count(lines, green), 2);  // lane 0: columns 1-2, 2-3
    EXPECT_EQ(count(lines, red), 2);    // lane 1
    // Three points with the 12 edges of a box each give 36 lines.
    EXPECT_EQ(count(lines, blue), 3 * 12);
    // Each box stands 1 x 4 x 1 with its middle 2 above its point.
    float top = -1e9f, bottom = 1e9f;
    for (const DebugLine& l : lines)
        if (l.color == blue) {
            top = std::max({top, l.from.y, l.to.y});
            bottom = std::min({bottom, l.from.y, l.to.y});
        }
    // The points lie at y 0, so 2 plus and minus half of 4 gives 4 and 0. Without a blue line the
    // start values would remain and fail here.
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bottom, 0);
}

TEST_F(DebugViewTest, ALoopGetsAClosingLineAndNothingShowsWithTheSettingOff) {
    RenderSystem& render = engine->system<RenderSystem>();
    TrafficManager* m = road(true);
    m->DrawCurved(false);
    m->onLateFrame();
    EXPECT_TRUE(render.debugLines().empty());
    render.showDebugLines = true;
    m->onLateFrame();
    // The two open segments plus the closing one from column 3 to column 1.
    EXPECT_EQ(count(render.debugLines(), green), 3);
    EXPECT_EQ(count(render.debugLines(), red), 3);
}

}  // namespace
}  // namespace lintas
