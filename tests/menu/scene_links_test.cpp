// Terrain sensor links, the content switch and the memory label.
#include <gtest/gtest.h>

#include "menu/content_manager.h"
#include "menu/memori_manager.h"
#include "menu/scene_loader.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

using SceneLinks = testing::EngineTest;

TEST_F(SceneLinks, ASensorNamesItsNeighbourFromItsTerrainsNumber) {
    // The flag before selects the lower neighbour instead of the higher one. An empty next means
    // that the scene's name gives no usable number, and then the link stays unset.
    struct Case {
        const char* scene;
        bool before;
        const char* next;
        int current;
    };
    const Case cases[] = {
        {"Terrain 4", false, "Terrain 5", 4},
        {"Terrain 4", true, "Terrain 3", 4},
        {"Terrain 0", true, "Terrain -1", 0},  // a scene that does not exist
        {"Menu", false, "", 0},
        {"Terrain ", false, "", 0},
        {"Terrain 4x", false, "", 0},
        {"Terrain 2147483647", false, "", 0},  // its neighbour's number would not fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Scene& scene = engine->createScene(c.scene);
        SceneObject* border = engine->createObject("Border");
        engine->moveToScene(border, scene);
        SceneObject* sensor = object("Sensor", border);
        auto* link = sensor->addComponent<SceneLoader>();
        link->before = c.before;
        frames(1);
        EXPECT_EQ(link->currentScene, c.scene);
        EXPECT_EQ(link->nextScene, c.next);
        EXPECT_EQ(link->currentSceneID, c.current);
        // Both neighbour numbers are set whichever way the sensor points: in Terrain 4 they are 5
        // and 3, and the flag decides only the name. When next is empty, its first character is
        // the terminator and the expected numbers are 0.
        EXPECT_EQ(link->nextSceneID, *c.next ? c.current + 1 : 0);
        EXPECT_EQ(link->beforeSceneID, *c.next ? c.current - 1 : 0);
        EXPECT_EQ(link->Parent.get(), border);
        // Terrain 4 occurs twice in the table, so each scene is unloaded, along with the border
        // and sensor moved into it, before the next is made.
        engine->unloadScene(c.scene);
        frames(1);
    }
}

TEST_F(SceneLinks, ContentGroupsAreSwitchedOnAndTheMemoryIsShown) {
    engine->createScene("Play");
    SceneObject* groups[4];
    const char* names[4] = {"Pembatas", "Cinematic", "Traffic", "GPS"};
    for (int i = 0; i < 4; ++i) {
        groups[i] = object(names[i]);
        groups[i]->setActive(false);
    }
    SceneObject* holder = object("Content");
    // The holder stays inactive while its fields are filled in, so the component does not wake
    // with empty ones. Activating it further down is what switches the groups on, and the memory
    // label is handled the same way.
    holder->setActive(false);
    auto* content = holder->addComponent<ContentManager>();
    content->Pembatas = groups[0];
    content->Cinematic = groups[1];
    content->Traffic = groups[2];
    SceneObject* label = object("Memori");
    label->setActive(false);
    auto* memori = label->addComponent<MemoriManager>();
    memori->memoriText = label->addComponent<Text>();
    holder->setActive(true);
    label->setActive(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(groups[i]->activeSelf()) << names[i];
    EXPECT_FALSE(groups[3]->activeSelf());  // no GPS given: skipped
    // The amount depends on the machine, so the test asks only that it is positive and that the
    // label shows the same number.
    EXPECT_GT(memori->deviceMem, 0);
    EXPECT_EQ(memori->memoriText->text, std::to_string(memori->deviceMem));
    EXPECT_EQ(memori->deviceMemNeeded, 2048);
}

}  // namespace
}  // namespace lintas
