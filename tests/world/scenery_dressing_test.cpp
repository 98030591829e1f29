// Clouds over the player, random pictures and liveries, the arrow turned about, the pedestrian list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "platform/log/log.h"
#include "platform/ui/graphic.h"
#include "support/engine_fixture.h"
#include "world/scenery_dressing.h"

namespace lintas {
namespace {

using Dressing = testing::EngineTest;

TEST_F(Dressing, CloudsTravelWithThePlayerAndStayPutWithoutOne) {
    SceneObject* clouds = object("Clouds");
    clouds->transform().setPosition({0, 300, 0});
    clouds->transform().setEulerAngles({0, 40, 0});
    SceneObject* alone = object("Clouds alone");
    alone->transform().setPosition({5, 300, 5});
    alone->addComponent<CloudScript>();
    // This frame starts the lone clouds while no object is tagged Player. The other clouds get
    // their script only after the bus exists, so the two cover both outcomes of the lookup.
    frames(1);
    SceneObject* player = object("Bus");
    player->setTag("Player");
    player->transform().setPosition({1200, 4, 1700});
    clouds->addComponent<CloudScript>();
    frames(1);
    EXPECT_EQ(clouds->transform().position(), Vec3(1200, 4, 1700));
    EXPECT_NEAR(clouds->transform().eulerAngles().y, 40, 1e-3f) << "the rotation is its own";
    player->transform().setPosition({1300, 4, 1700});
    frames(1);
    EXPECT_EQ(clouds->transform().position(), Vec3(1300, 4, 1700));
    // The player is not looked for again later: two frames with the bus in the scene have left
    // these clouds where they were.
    EXPECT_EQ(alone->transform().position(), Vec3(5, 300, 5)) << "started before there was a player";
}

TEST_F(Dressing, EachSceneStartPutsARandomLiveryOnTheSharedTrafficMaterial) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto root = std::filesystem::temp_directory_path() /
                      ("lintas_liveries_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "textures/Livery");
    // A picture is written for every index below kLiveryCount, because a pick without a file would
    // leave the old texture in place and log an error instead.
    for (int n = 0; n < RandomTextureAI::kLiveryCount; ++n) {
        const unsigned char px[4] = {static_cast<unsigned char>(n), 0, 0, 255};
        const std::string file = (root / ("textures/Livery/Livery-" + std::to_string(n) + ".png")).string();
        stbi_write_png(file.c_str(), 1, 1, 4, px, 4);
    }
    engine->addContentRoot(root.string());

    MaterialPtr shared = Material::create("traffic body");
    std::vector<MeshRenderer*> cars;
    for (int i = 0; i < 3; ++i) {
        cars.push_back(object("Car " + std::to_string(i))->addComponent<MeshRenderer>());
        cars.back()->setSharedMaterial(shared);
    }
    std::set<std::string> worn;
    // A fixed seed makes the six picks the same on every run, so the check for more than one
    // livery below cannot fail by chance.
    Random::seed(2);
    for (int start = 0; start < 6; ++start) {
        SceneObject* o = object("Livery picker");
        // The material is set before the frame runs, as the picker puts the texture on it when it
        // starts.
        o->addComponent<RandomTextureAI>()->vehicleMaterial = shared;
        frames(1);
        ASSERT_TRUE(shared->mainTexture());
        worn.insert(shared->mainTexture()->name());
        // The cars are not touched by the picker: they change because they hold the same material
        // object.
        for (MeshRenderer* car : cars) EXPECT_EQ(car->sharedMaterial()->mainTexture(), shared->mainTexture());
        // The old picker is removed before the next round, so that each round stands for one scene
        // start.
        destroy(o);
        frames(1);
    }
    EXPECT_GT(worn.size(), 1u);
    for (const std::string& name : worn) EXPECT_NE(name.find("Livery-"), std::string::npos) << name;
    std::filesystem::remove_all(root);
}

TEST_F(Dressing, AMissingLiveryIsLoggedAndTheCarsKeepTheirs) {
    // The old engine is torn down before the new one is built. Assigning the new one directly
    // would construct it while the old one still existed.
    engine.reset();
    EngineConfig withoutLiveries;
    withoutLiveries.contentRoots = {testing::fixturesDir()};
    engine = std::make_unique<Engine>(withoutLiveries);
    MaterialPtr shared = Material::create("traffic body");
    // A texture of the material's own, to show that a failed load leaves it in place and does not
    // clear it.
    TexturePtr own = Texture::create(1, 1);
    shared->setMainTexture(own);
    LogCapture log;
    object("Livery picker")->addComponent<RandomTextureAI>()->vehicleMaterial = shared;
    frames(1);
    EXPECT_EQ(shared->mainTexture(), own);
    // Only the start of the name is matched, because the number after it is random.
    EXPECT_TRUE(log.contains("no livery texture 'Livery/Livery-"));
}

TEST_F(Dressing, ARandomImageShowsOneOfItsPictures) {
    std::vector<TexturePtr> pictures{Texture::create(1, 1), Texture::create(2, 2), Texture::create(3, 3)};
    std::set<Texture*> shown;
    // If the picks are even, twelve of them all landing on the same one of three pictures has odds
    // of 1 in 3^11, or 177147.
    for (int i = 0; i < 12; ++i) {
        SceneObject* o = object("Advert " + std::to_string(i));
        auto* image = o->addComponent<Image>();
        o->addComponent<RandomImage>()->sprites = pictures;
        frames(1);
        // Stops the test on a null sprite, which would otherwise enter the set as a null pointer.
        ASSERT_TRUE(image->sprite);
        shown.insert(image->sprite.get());
    }
    EXPECT_GT(shown.size(), 1u);
    // Comparing raw pointers is valid because the pictures vector still owns all three textures.
    for (Texture* t : shown) EXPECT_TRUE(t == pictures[0].get() || t == pictures[1].get() || t == pictures[2].get());

    // With an empty list there is no index to pick, and the image has to stay without a sprite.
    SceneObject* none = object("No pictures");
    auto* image = none->addComponent<Image>();
    none->addComponent<RandomImage>();
    frames(1);
    EXPECT_FALSE(image->sprite);
}

TEST_F(Dressing, TheArrowTurnsAboutItsOwnVerticalAndFindTagListsThePedestrians) {
    SceneObject* arrow = object("Arrow");
    arrow->transform().setEulerAngles({0, 90, 0});
    arrow->addComponent<Arrow>();
    SceneObject* a = object("Walker A");
    a->setTag("People");
    SceneObject* b = object("Walker B");
    b->setTag("People");
    object("Tree")->setTag("Untagged");
    auto* list = object("People list")->addComponent<FindTag>();
    frames(1);
    // One frame turns the arrow by half a circle about its vertical: 90 + 180 = 270.
    EXPECT_NEAR(arrow->transform().eulerAngles().y, 270, 1e-3f);
    // The tree's tag keeps it off the list, and the walkers come in the order they were created.
    // The size is asserted first because the entries are indexed next.
    ASSERT_EQ(list->objectTag.size(), 2u);
    EXPECT_EQ(list->objectTag[0].get(), a);
    EXPECT_EQ(list->objectTag[1].get(), b);
}

}  // namespace
}  // namespace lintas
