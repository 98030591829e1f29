// Scene files and templates: what they build, how references resolve and copy, how errors read.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>

#include "platform/log/log.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace lintas {

// Sits inside Wired as one nested field. An error in it is reported through both levels, as in the
// ErrorTable row that expects "field 'settings': field 'speed'". The defaults 1 and 2 differ from
// the 2.5 and 4 expected of the Street scene, so a field the loader skipped would show.
struct WiredSettings {
    float speed = 1;
    int lanes = 2;
    static void describe(Describe<WiredSettings>& d) { d.field("speed", &WiredSettings::speed).field("lanes", &WiredSettings::lanes); }
};

// Scene files may give this as a number: the ErrorTable row with kind 9999999999 is refused with
// the same "expected a whole number from" wording as an int field.
enum class WireKind { Copper, Steel, Fibre };

// The component these tests load, copy and send messages to. It holds plain values, an enum,
// lists, references to objects and to a component, bindings and a nested struct, so one object in
// a scene file can exercise the reading of them all.
class Wired : public Component {
public:
    int power = 0;
    std::string label;
    WireKind kind = WireKind::Copper;
    Color colour;
    Vec3 offset{0, 0, 0};
    std::vector<Vec3> points;
    std::vector<std::string> names;
    // Refers to an object, while bulbWire refers to a component. The two are resolved and remapped
    // separately, so the template test checks both.
    Ref<SceneObject> bulb;
    Ref<Wired> bulbWire;
    // Takes what lies outside the object's own tree: a template's object in the Street scene, an
    // unrelated object in the instantiate test. A copy must keep it as it is.
    Ref<SceneObject> spare;
    std::vector<Binding> click;
    WiredSettings settings;
    // Left out of describe on purpose of the tests that read it: a true value can then come just
    // from this component's own onCreated, not from a file or from the original of a copy.
    bool sawBulbWhenCreated = false;

    // Adds instead of setting, so a repeated or unwanted call changes the total. Post A starts at
    // 7 and the click bindings bring it to 12.
    void AddPower(int n) { power += n; }
    // Records whether bulb was already resolved at this moment. Setting references after the
    // created hooks would leave the flag false.
    void onCreated() override { sawBulbWhenCreated = bulb.get() != nullptr; }
    // The strings are the keys a scene file uses and the names its error messages show. Renaming
    // one breaks the JSON the tests write and the messages they expect. A key that is not listed
    // is refused, as "wings" is in ErrorTable.
    static void describe(Describe<Wired>& d) {
        d.field("power", &Wired::power).field("label", &Wired::label).field("kind", &Wired::kind);
        d.field("colour", &Wired::colour).field("offset", &Wired::offset).field("points", &Wired::points);
        d.field("names", &Wired::names).field("bulb", &Wired::bulb).field("bulbWire", &Wired::bulbWire);
        d.field("spare", &Wired::spare).field("click", &Wired::click).field("settings", &Wired::settings);
        // Makes the method callable by name, from a binding's "call" and from sendMessage. A name
        // without such an entry gives "Wired has no operation 'Fly'".
        d.op("AddPower", &Wired::AddPower);
    }
};
namespace {

class SceneFileTest : public testing::EngineTest {
protected:
    // Wired is registered before the base fixture sets up, so the type is known before a scene is
    // loaded through the engine. Without it a component entry of type "Wired" would be an unknown
    // type.
    void SetUp() override {
        registerType<Wired>();
        EngineTest::SetUp();
    }
};

TEST_F(SceneFileTest, BuildsObjectsComponentsAndEveryKindOfField) {
    engine->loadScene("Street");
    // loadScene does not make the scene available by itself. The tests run a frame before they
    // look for its objects.
    frames(1);
    ASSERT_TRUE(engine->isSceneLoaded("Street"));
    SceneObject* sw = engine->find("Switch");
    ASSERT_NE(sw, nullptr);
    auto* w = sw->getComponent<Wired>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->label, "main");
    EXPECT_EQ(w->kind, WireKind::Fibre);
    // A channel of 128 out of 255 becomes about 0.502 in the 0 to 1 range of Color.
    EXPECT_FLOAT_EQ(w->colour.g, 128 / 255.0f);
    EXPECT_EQ(w->offset, Vec3(1, 2, 3));
    EXPECT_EQ(w->points.size(), 2u);
    EXPECT_EQ(w->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(w->settings.speed, 2.5f);
    EXPECT_EQ(w->settings.lanes, 4);
    EXPECT_TRUE(w->sawBulbWhenCreated);  // references are set before created hooks run
    SceneObject* postA = engine->find("Post A");
    // The target is a child that comes with a template use, so references must be resolved after
    // templates have been expanded into the scene.
    EXPECT_EQ(w->bulb.get(), postA->findChild("Bulb"));
    EXPECT_NE(w->spare.get(), nullptr);
    EXPECT_FALSE(w->spare->activeInHierarchy());  // a template never runs

    // Bindings call by name.
    invokeAll(w->click);
    // Post A's power is 7 from its override, as the next test checks, and the bindings add 5: 7 +
    // 5 = 12.
    EXPECT_EQ(postA->getComponent<Wired>()->power, 12);
}

// Post A and Post B use the same template. A overrides values and adds a child, B keeps the
// template's power, so a change that leaked from one copy into the other or into the template
// would show.
TEST_F(SceneFileTest, TemplateUsesCopyWithInnerReferencesRemappedAndOverrides) {
    engine->loadScene("Street");
    frames(1);
    SceneObject* a = engine->find("Post A");
    SceneObject* b = engine->find("Post B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Lamp");
    EXPECT_EQ(a->transform().position(), Vec3(5, 0, 0));
    EXPECT_EQ(a->getComponent<Wired>()->power, 7);            // overridden
    EXPECT_EQ(b->getComponent<Wired>()->power, 3);            // the template's
    EXPECT_NE(a->findChild("Sign"), nullptr);                 // added child
    // Each copy's references point into that copy.
    EXPECT_EQ(a->getComponent<Wired>()->bulb.get(), a->findChild("Bulb"));
    // Checking the second copy as well catches a remap that leaves both copies pointing at the
    // first one's Bulb.
    EXPECT_EQ(b->getComponent<Wired>()->bulb.get(), b->findChild("Bulb"));
    EXPECT_EQ(a->getComponent<Wired>()->bulbWire.get(), a->findChild("Bulb")->getComponent<Wired>());
    // The reference also runs back from the child to the root of the copy. Remapping therefore
    // needs the whole copied tree to be known before references are set.
    EXPECT_EQ(a->findChild("Bulb")->getComponent<Wired>()->bulb.get(), a);
    // find returned Post B above although it is inactive, and its references were resolved all the
    // same.
    EXPECT_FALSE(b->activeInHierarchy());
}

// References to objects inside the copied tree move to their counterparts in the copy, and those
// to objects outside it stay. Here bulb is inside and spare is outside, so both rules are checked
// on one component.
TEST_F(SceneFileTest, InstantiateCopiesDeeplyKeepingOutsideReferences) {
    SceneObject* outside = object("outside");
    SceneObject* original = object("original");
    SceneObject* inner = object("inner", original);
    // bulb is still empty when the component is added, so the original's sawBulbWhenCreated stays
    // false. The true value checked on the copy must come from the copy's own hook.
    auto* w = original->addComponent<Wired>();
    w->bulb = inner;
    w->spare = outside;
    w->power = 9;
    // No frame runs after this call, so the checks below need the copy to be complete, created and
    // placed when instantiate returns.
    SceneObject* copy = engine->instantiate(*original, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    auto* cw = copy->getComponent<Wired>();
    EXPECT_EQ(cw->power, 9);
    EXPECT_EQ(cw->bulb.get(), copy->findChild("inner"));
    EXPECT_EQ(cw->spare.get(), outside);
    EXPECT_TRUE(cw->sawBulbWhenCreated);  // created at once, with its fields
    EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));
}

// Loading is all or nothing: one bad field in Child keeps even the valid object "Fine" out of the
// world. The failure shows on the SceneLoad handle and in the log.
TEST_F(SceneFileTest, ABadFileNamesFileObjectAndFieldAndLoadsNothing) {
    LogCapture log;
    SceneLoad load = engine->loadScene("Broken");
    frames(1);
    EXPECT_TRUE(load.failed());
    EXPECT_FALSE(engine->isSceneLoaded("Broken"));
    EXPECT_EQ(engine->find("Fine"), nullptr);
    // The message narrows from file to object path, component, field and reason. The path joins
    // parent and child with a slash, so equal names under different parents can be told apart.
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Broken.json: object 'Parent/Child': Wired field 'power': expected a whole number"));
}

// Writes one faulty file after another under the same name, X.json, and checks that the loader
// returns null with the expected reason. The loader is called directly, so no frames are needed
// and the error arrives in a string instead of the log.
TEST_F(SceneFileTest, ErrorTable) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("lintas-scenes-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    engine->addContentRoot(root.string());
    // The large numbers are picked for what they would wrap to. 4294967297 is 2^32 + 1 and would
    // become format 1 in 32 bits, which is accepted; 4294967296 would become layer 0, a valid
    // layer. -18446744073709551615 would become 1 in 64 bits. 1e39 lies above the largest float,
    // about 3.4e38, yet fits a double.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"scene\": \"X\"}", "must start with its \"format\" version"},
        {"{\"format\": 9, \"scene\": \"X\"}", "format 9 is not known"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]} ]}",
         "object 'A': unknown component type 'Nope'"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Wired\", \"bulb\": {\"ref\": \"Ghost\"}}]} ]}",
         "Wired field 'bulb': no object 'Ghost' in this file"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Wired\", \"wings\": 2}]} ]}",
         "Wired field 'wings': Wired has no such field"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"transform\": {\"position\": [1, 2]}} ]}",
         "transform position: expected a list of 3 numbers"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"template\": \"missing/thing\"} ]}",
         "template 'missing/thing' cannot be loaded"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Wired\", \"click\": [{\"object\": \"A\", \"component\": \"Wired\", \"call\": \"Fly\"}]}]} ]}",
         "Wired has no operation 'Fly'"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Wired\", \"points\": [[0,0,0], [1]]}]} ]}",
         "field 'points': [1]: expected a list of 3 numbers"},
        {"{\"format\": 1, \"scene\": \"Y\"}", "names the scene 'Y', not 'X'"},
        {"{\"format\": 1, \"scene\": ", "not valid JSON"},
        // Numbers a field's type cannot hold are refused, not wrapped or overflowed.
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"transform\": {\"position\": [1e400, 4, 1488]}} ]}",
         "X.json: not valid JSON"},
        {"{\"format\": 4294967297, \"scene\": \"X\"}", "format 4294967297 is not known"},
        {"{\"format\": -1, \"scene\": \"X\"}", "format -1 is not known"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"layer\": 4294967296} ]}",
         "object 'A': 'layer' must be a whole number 0..31"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Wired\", \"power\": 4294967297}]} ]}",
         "Wired field 'power': expected a whole number from -2147483648 to 2147483647, found 4294967297"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Wired\", \"power\": -18446744073709551615}]} ]}",
         "Wired field 'power': expected a whole number"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Wired\", \"kind\": 9999999999}]} ]}",
         "Wired field 'kind': expected a whole number from"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Wired\", \"settings\": {\"speed\": 1e39}}]} ]}",
         "Wired field 'settings': field 'speed': expected a number a float holds"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Wired\", \"click\": [{\"object\": \"A\", \"call\": \"AddPower\", \"arg\": 3000000000}]}]} ]}",
         "field 'click': [0]: expected a whole number an int holds"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Rigidbody\", \"mass\": -1}]} ]}",
         "Rigidbody field 'mass': expected a mass above 0"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Rigidbody\", \"mass\": 0}]} ]}",
         "Rigidbody field 'mass': expected a mass above 0"},
        {"{\"format\": 1, \"scene\": \"X\", \"objects\": [ {\"name\": \"A\", \"components\": [{\"type\": \"Rigidbody\", \"mass\": 1e38}]} ]}",
         "Rigidbody field 'mass': expected a mass above 0 and at most 1e9 kg, found 1e+38"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader opens the file.
        std::ofstream(root / "scenes" / "X.json") << c.text;
        std::string error;
        auto scene = SceneFileLoader::loadScene(*engine, "X", error);
        EXPECT_EQ(scene, nullptr) << c.text;
        // Matches part of the message, so a row can check the reason without repeating the file
        // and object in front of it.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n got: " << error;
    }
    // The loop uses EXPECT and not ASSERT, so a failed row does not leave the test before this
    // cleanup.
    fs::remove_all(root);
}

// Files nested beyond the limit are refused before anything reads them recursively.
TEST_F(SceneFileTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("lintas-deep-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    engine->addContentRoot(root.string());
    std::string children, arrays;
    // Each turn opens an object and a list, so 10000 turns nest 20000 levels, far beyond the limit
    // of 64. The next loop closes them in matching pairs, which keeps the JSON well formed: depth
    // is the sole reason for refusal.
    for (int i = 0; i < 10000; ++i) children += R"({"name": "n", "children": [)";
    for (int i = 0; i < 10000; ++i) children += "]}";
    arrays = std::string(10000, '[') + std::string(10000, ']');
    // Two shapes of depth: nested child objects, and nested lists inside a single field's value.
    // Both must meet the same limit.
    for (const std::string& objects : {children, R"({"name": "A", "components": [{"type": "Wired", "points": )" + arrays + "}]}"}) {
        std::ofstream(root / "scenes" / "X.json") << R"({"format": 1, "scene": "X", "objects": [)" + objects + "]}";
        std::string error;
        EXPECT_EQ(SceneFileLoader::loadScene(*engine, "X", error), nullptr);
        EXPECT_NE(error.find("nests lists and objects more than 64 levels deep"), std::string::npos) << error;
    }
    fs::remove_all(root);
}

// A template that uses itself, however far round, is named as the chain it makes.
TEST_F(SceneFileTest, TemplateCyclesAreNamedAsTheirChain) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("lintas-cycles-" + std::to_string(::getpid()));
    fs::create_directories(root / "templates" / "garage");
    fs::create_directories(root / "scenes");
    engine->addContentRoot(root.string());  // after content/: names of its own, not the game's vehicles
    // Wraps an object in a template file's outer form. It creates no folders, so templates/garage
    // has to exist before the first call; otherwise the stream would fail silently.
    auto write = [&](const std::string& name, const std::string& object) {
        std::ofstream(root / "templates" / (name + ".json")) << R"({"format": 1, "object": )" + object + "}";
    };
    // An empty truck means the row does not need one. The chain lists templates in the order they
    // are used and ends with the name that closes the circle.
    struct Case {
        const char* how;
        std::string bus, truck;
        const char* chain;
    } cases[] = {
        {"directly", R"({"name": "Bus", "template": "garage/bus"})", "", "template cycle: garage/bus → garage/bus"},
        {"through a child", R"({"name": "Bus", "children": [{"name": "Inner", "template": "garage/bus"}]})", "",
         "template cycle: garage/bus → garage/bus"},
        {"through another template", R"({"name": "Bus", "template": "garage/truck"})",
         R"({"name": "Truck", "children": [{"name": "Trailer", "template": "garage/bus"}]})",
         "template cycle: garage/bus → garage/truck → garage/bus"},
        {"through a field", R"({"name": "Bus", "components": [{"type": "Wired", "spare": {"template": "garage/truck"}}]})",
         R"({"name": "Truck", "template": "garage/bus"})", "template cycle: garage/bus → garage/truck → garage/bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        write("garage/bus", c.bus);
        // A plain truck is written even when the row has none, so no row runs with the truck of
        // the row before it.
        write("garage/truck", c.truck.empty() ? R"({"name": "Truck"})" : c.truck);
        std::ofstream(root / "scenes" / "X.json") << R"({"format": 1, "scene": "X", "objects": [{"name": "Depot", "template": "garage/bus"}]})";
        std::string error;
        EXPECT_EQ(SceneFileLoader::loadScene(*engine, "X", error), nullptr);
        // In the third row Depot uses bus, bus uses truck, and truck's child Trailer uses bus
        // again, which gives bus → truck → bus. A template named by a field counts as a use too,
        // as the last row shows.
        EXPECT_NE(error.find(c.chain), std::string::npos) << error;
    }

    // A long chain without a cycle stops at the nesting limit.
    for (int i = 0; i < 20; ++i)
        write("garage/chain" + std::to_string(i), R"({"name": "C", "template": "garage/chain)" + std::to_string(i + 1) + "\"}");
    // Ends the chain: chain0 to chain19 each use the next one and this one uses none. Only the
    // depth can be at fault.
    write("garage/chain20", R"({"name": "End"})");
    std::string error;
    // Asks for the template directly, without a scene, so the count starts at chain0. chain0 to
    // chain16 are 17 templates, one more than the 16 allowed, and the message names that last one.
    EXPECT_EQ(engine->templateObject("garage/chain0", &error), nullptr);
    EXPECT_NE(error.find("templates nest more than 16 deep: garage/chain0 → ... → garage/chain16"), std::string::npos) << error;
    fs::remove_all(root);
}

// Converting a float outside int's range is undefined in C++, so the call has to be refused before
// the conversion takes place.
TEST_F(SceneFileTest, AnIntOperationRefusesNumbersNoIntHolds) {
    LogCapture log;
    SceneObject* o = object("o");
    auto* w = o->addComponent<Wired>();
    // 2147483648 is 2^31, one above the largest int and exactly representable as a float, so it
    // tests the edge itself. NaN compares false with every number, so a check that just looks for
    // values too small or too large would let it through.
    for (float bad : {1e30f, -1e30f, std::nanf(""), INFINITY, 2147483648.0f}) {
        o->sendMessage("AddPower", Value(bad));
        EXPECT_EQ(w->power, 0) << bad;
    }
    // One log line for each of the five bad values: a refused call is reported, not dropped in
    // silence.
    EXPECT_EQ(log.count("Wired.AddPower was not called"), 5u);
    o->sendMessage("AddPower", Value(7.9f));  // in range: the whole part, as before
    // Since AddPower accumulates, exactly 7 also shows that none of the refused calls added
    // anything.
    EXPECT_EQ(w->power, 7);
}

// Preparing a scene must not change when it appears. The frames counted here match those of the
// additive test below, which loads Room without preparation: under way after one frame, done after
// two.
TEST_F(SceneFileTest, APreparedLoadLandsInTheSameFramesAndAMissingOneFailsAlike) {
    engine->loadScene("Street");
    frames(1);
    engine->prepareScene("Room");
    // Preparing a scene that does not exist does not stop the test. The failure is checked on the
    // load that follows.
    engine->prepareScene("Atlantis");
    frames(3);
    SceneLoad room = engine->loadSceneAdditive("Room");
    frames(1);
    EXPECT_GT(room.progress(), 0.0f);
    EXPECT_FALSE(room.done());
    EXPECT_EQ(engine->find("Door"), nullptr);  // built, not yet in the world
    frames(1);
    EXPECT_TRUE(room.done());
    SceneObject* door = engine->find("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(door->transform().position().x, 10, 1e-5);

    // Declared after the preparation, so the error found below belongs to the load itself.
    LogCapture log;
    SceneLoad missing = engine->loadSceneAdditive("Atlantis");
    frames(2);
    EXPECT_TRUE(missing.failed());
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Scene 'Atlantis' does not exist"));
}

TEST_F(SceneFileTest, AdditiveLoadsReportProgressAndUnloadEndsTheScene) {
    engine->loadScene("Street");
    frames(1);
    SceneLoad room = engine->loadSceneAdditive("Room");
    // No frame has run since the request, so no progress is reported yet.
    EXPECT_EQ(room.progress(), 0.0f);
    frames(1);
    EXPECT_GT(room.progress(), 0.0f);
    EXPECT_FALSE(room.done());
    frames(1);
    EXPECT_TRUE(room.done());
    EXPECT_FLOAT_EQ(room.progress(), 1.0f);
    EXPECT_TRUE(engine->isSceneLoaded("Street"));
    SceneObject* door = engine->find("Door");  // any loaded scene
    ASSERT_NE(door, nullptr);
    // Objects belong to the scene that brought them, even though find searches across the loaded
    // scenes.
    EXPECT_EQ(door->scene(), engine->scene("Room"));
    EXPECT_NEAR(door->transform().position().x, 10, 1e-5);

    SceneObject* lamp = engine->find("Lamp");
    // Belonging decides what an unload takes. Lamp moves to Street first and outlives Room, while
    // Door stays behind and goes with it.
    engine->moveToScene(lamp, *engine->scene("Street"));
    SceneLoad gone = engine->unloadScene("Room");
    frames(1);
    EXPECT_TRUE(gone.done());
    EXPECT_FALSE(engine->isSceneLoaded("Room"));
    EXPECT_EQ(engine->find("Door"), nullptr);
    // Compares pointers, so it must be the same object and not another one named Lamp.
    EXPECT_EQ(engine->find("Lamp"), lamp);  // moved out before the unload

    LogCapture log;
    SceneLoad missing = engine->loadSceneAdditive("Atlantis");
    frames(2);
    // A failed load is done as well. Code that waits for done() has to ask failed() before it uses
    // the scene.
    EXPECT_TRUE(missing.done());
    EXPECT_TRUE(missing.failed());
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Scene 'Atlantis' does not exist"));
}

TEST_F(SceneFileTest, LoadingInPlaceEndsEverythingOfTheOldScene) {
    engine->loadScene("Street");
    frames(1);
    // A Ref reads as empty once its object has ended, so it can be tested after the change. A raw
    // pointer would dangle.
    Ref<SceneObject> old(engine->find("Switch"));
    // Unlike loadSceneAdditive, this replaces what is loaded: Street is gone in the same frame in
    // which Room appears.
    engine->loadScene("Room");
    frames(1);
    EXPECT_FALSE(old);
    EXPECT_FALSE(engine->isSceneLoaded("Street"));
    EXPECT_TRUE(engine->isSceneLoaded("Room"));
}

}  // namespace
}  // namespace lintas
