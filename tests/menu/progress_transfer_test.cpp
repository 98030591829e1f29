// The settings panel's export and import: the files they write and read, what the player is told,
// and the menu starting anew on the imported store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "menu/progress_transfer.h"
#include "platform/log/log.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

// Each test works on a store in a real file, inside a folder of its own, with the component on an
// object added to a loaded scene.
class ProgressButtons : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("lintas-progress-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The store sits one level down, so the folder that exports go to holds no database files
        // and exported can search it alone.
        fs::create_directories(dir / "data");
        ASSERT_TRUE(Store::instance().open((dir / "data" / "store.db").string()));
        // An import loads the current scene again, so it has to be one with a scene file behind
        // it, not one made in code.
        ASSERT_FALSE(engine->loadScene("Room").failed());
        frames(1);
        SceneObject* o = object("Settings");
        transfer = o->addComponent<ProgressTransfer>();
        transfer->messageText = object("Message", o)->addComponent<Text>();
        frames(1);
    }
    void TearDown() override {
        // Opening the in-memory store lets go of the database file before its folder is deleted.
        Store::instance().openInMemory();
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    // Returns the first match in whatever order the folder lists its entries, so it is only
    // definite after a single export. An empty path means that there was none.
    fs::path exported() const {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("lintas-progress-")) return e.path();
        return {};
    }
    fs::path dir;
    ProgressTransfer* transfer = nullptr;
};

TEST_F(ProgressButtons, AnExportReadBackRestoresTheStoreAndStartsTheSceneAnew) {
    Store& store = Store::instance();
    store.setInt("Currency", 9000);
    store.setString("Kota1", "Satu");
    transfer->exportTo(dir.string());
    fs::path file = exported();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(file.filename().string().ends_with(".json"));
    EXPECT_EQ(transfer->messageText->text, "Progress saved to " + file.string());

    store.setInt("Currency", 1);
    // This key is not in the exported file. It must be gone after the import, which replaces the
    // store and does not merge into it.
    store.setInt("Car5", 3);
    frames(1);
    // The Settings object was added by code and is not part of the scene's file. It is here before
    // the import, so its absence afterwards shows a reload, and transfer must not be used from
    // then on.
    SceneObject* before = engine->find("Settings");
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(transfer->importFrom(file.string()));
    EXPECT_EQ(store.getInt("Currency"), 9000);
    EXPECT_FALSE(store.hasKey("Car5"));
    frames(2);
    EXPECT_EQ(engine->find("Settings"), nullptr);  // the scene was loaded anew from its file
}

TEST_F(ProgressButtons, ABadFileIsShownAndChangesNothing) {
    Store::instance().setInt("Currency", 9000);
    // The file is valid JSON, but its value of 1000000000000 exceeds 2147483647. The import must
    // refuse it before it writes, so the balance stays 9000.
    std::ofstream(dir / "bad.json") << R"({"format": 1, "version": "0.1.0", "keys": [{"key": "Currency", "kind": "int", "value": 1000000000000}]})";
    LogCapture log;
    EXPECT_FALSE(transfer->importFrom((dir / "bad.json").string()));
    EXPECT_TRUE(transfer->messageText->text.starts_with("Progress not imported: ")) << transfer->messageText->text;
    EXPECT_NE(transfer->messageText->text.find("beyond a 32-bit int"), std::string::npos);
    EXPECT_EQ(Store::instance().getInt("Currency"), 9000);

    transfer->exportTo((dir / "no such folder").string());
    EXPECT_TRUE(transfer->messageText->text.starts_with("Progress not saved: ")) << transfer->messageText->text;

    transfer->TombolImport();  // no browser in this scene
    EXPECT_TRUE(log.contains("no browser to pick a file with"));
}

}  // namespace
}  // namespace lintas
