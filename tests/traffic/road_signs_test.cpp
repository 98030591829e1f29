// Road signs name the cities of the current, next and previous terrain.
#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "support/engine_fixture.h"
#include "traffic/road_signs.h"

namespace lintas {
namespace {

// Checks that a SignManager takes its number from the scene's name and fills three labels with the
// names stored for that number and its two neighbours. The fixture stores the names first; signs()
// then builds the labels, hands the root to the scene and runs one frame before the tests read the
// text.
class SignTest : public testing::EngineTest {
protected:
    SignManager* signs(const std::string& sceneName) {
        Scene& scene = engine->createScene(sceneName);
        auto root = engine->makeObject("Signs");
        auto* m = root->addComponent<SignManager>();
        for (Ref<TextMesh>* slot : {&m->textCurrent, &m->textNext, &m->textBefore}) {
            auto label = engine->makeObject("Label");
            auto* t = label->addComponent<TextMesh>();
            // A marker text that tells a label left alone from one overwritten with an empty name.
            t->text = "unchanged";
            *slot = t;
            root->adoptChild(std::move(label));
        }
        scene.adoptRoot(std::move(root));
        frames(1);
        return m;
    }
    void SetUp() override {
        EngineTest::SetUp();
        // Only Kota1 to Kota8 are stored, so the terrain before the first and the one after the
        // last have no name to show.
        for (int k = 1; k <= 8; ++k) Store::instance().setString("Kota" + std::to_string(k), "City " + std::to_string(k));
    }
};

TEST_F(SignTest, ThirdTerrainShowsItsNeighbours) {
    SignManager* m = signs("Terrain 3");
    EXPECT_EQ(m->textCurrent->text, "City 3");
    EXPECT_EQ(m->textNext->text, "City 4");
    EXPECT_EQ(m->textBefore->text, "City 2");
    EXPECT_EQ(m->beforeSceneID, 2);
    EXPECT_EQ(m->nextSceneID, 4);
}

TEST_F(SignTest, EndsOfTheMapShowEmptySigns) {
    SignManager* first = signs("Terrain 1");
    EXPECT_EQ(first->textBefore->text, "");
    EXPECT_EQ(first->textNext->text, "City 2");
    SignManager* last = signs("Terrain 8");
    EXPECT_EQ(last->textNext->text, "");
}

TEST_F(SignTest, ANameWithoutANumberLeavesTheSigns) {
    SignManager* m = signs("Terrain x");
    EXPECT_EQ(m->textCurrent->text, "unchanged");
    EXPECT_EQ(m->currentSceneID, 0);
}

TEST_F(SignTest, MissingLabelsAreSkipped) {
    Scene& scene = engine->createScene("Terrain 5");
    auto root = engine->makeObject("Signs");
    root->addComponent<SignManager>();
    scene.adoptRoot(std::move(root));
    frames(1);
    // With all three labels unset, the number is the sign that the manager still did its work. It
    // is looked up through the scene because root was moved away.
    EXPECT_EQ(scene.root("Signs")->getComponent<SignManager>()->currentSceneID, 5);
}

}  // namespace
}  // namespace lintas
