// The world lintas-worldgen builds, as the game loads it: what the driving scene, the hand-over,
// the stops, the traffic and the route search take for granted of every terrain and template.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "menu/scene_loader.h"
#include "navigation/graphway.h"
#include "navigation/road_graph.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle_audio.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_file.h"
#include "platform/store/store.h"
#include "pooling/recycler_manager.h"
#include "traffic/traffic_point.h"
#include "world/scenery_dressing.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

// Loads the generated content through the game's own engine and loaders, then measures it: rays
// find the ground, a breadth-first search walks the road graph, and pixels and sound samples are
// read back and compared. Each test gets a new engine over a store held in memory. load() hands
// the test a template copy to own, while terrain(n) leaves terrain n as the only scene the engine
// holds, so ground heights are those of that terrain. The Worldgen test needs no engine: it runs
// the generator as a separate program and compares the files it writes.
class GeneratedWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is opened in memory before the engine is built, so no saved data on disk takes
        // part.
        Store::instance().openInMemory();
        EngineConfig config;
        config.contentRoots = {LINTAS_CONTENT_DIR};  // the game's own world, not the fixtures'
        engine = std::make_unique<Engine>(config);
    }
    // Copies held in a test's local variables are gone by now, because the test body ends before
    // TearDown; they are destroyed while the engine still exists.
    void TearDown() override { engine.reset(); }

    // The caller owns the copy. A failed load is recorded here and returns null without stopping
    // the test, so a caller that uses the copy checks it first.
    std::unique_ptr<SceneObject> load(const std::string& name) {
        std::string error;
        auto copy = SceneFileLoader::loadTemplate(*engine, name, error);
        EXPECT_NE(copy, nullptr) << name << ": " << error;
        return copy;
    }
    // Loads one terrain beside nothing else and lets its components start.
    void terrain(int n) {
        for (Scene* s : engine->loadedScenes()) engine->unloadScene(s->name());
        engine->frame(1.0 / 60);
        engine->loadSceneAdditive("Terrain " + std::to_string(n));
        // Loading is spread over frames, so the engine is stepped until the scene is there, for at
        // most 600 frames, which is ten seconds of game time.
        for (int i = 0; i < 600 && !engine->isSceneLoaded("Terrain " + std::to_string(n)); ++i) engine->frame(1.0 / 60);
        // A fatal check can stand only in a function that returns void, and it leaves this helper
        // alone, not the test that called it.
        ASSERT_TRUE(engine->isSceneLoaded("Terrain " + std::to_string(n)));
        engine->frame(1.0 / 60);
        engine->frame(1.0 / 60);
    }

    std::unique_ptr<Engine> engine;
};

// Visits the root first and then each subtree in child order. The function is passed on by value,
// so a lambda that counts has to capture its counter by reference.
template <typename F>
void eachObject(SceneObject& root, F f) {
    f(root);
    for (std::size_t i = 0; i < root.childCount(); ++i) eachObject(*root.child(i), f);
}

// The ground under a point: what a ray from above meets first, triggers left out.
std::optional<float> surfaceBelow(Vec3 p) {
    // The ray starts 4 above the point and is 40 long, so it ends 36 below it: for a point at
    // height 11 it covers 15 down to -25. The start above lets a point lying slightly under the
    // road still find it. Nothing within reach gives an empty result, which callers check before
    // reading.
    RaycastHit hit;
    if (!Physics::raycast(p + Vec3(0, 4, 0), {0, -1, 0}, hit, 40, QueryFilter(~0u, nullptr, false))) return std::nullopt;
    return hit.point.y;
}

TEST_F(GeneratedWorld, EveryTerrainHasItsDataEntryPointsSensorsAndStops) {
    // The order is part of the check, because the children are read by index below: 1 to 4 are the
    // entry points and 5 holds the camera posts.
    const char* dataNames[] = {"Crane", "Teleport1", "Teleport2", "Teleport3", "Teleport4", "Cinematic"};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE("Terrain " + std::to_string(n));
        terrain(n);
        // Terrains lie side by side along x, each 3000 wide, so terrain 3 begins at 6000.
        const float x0 = (n - 1) * 3000.0f;
        SceneObject* data = engine->find("Terrain " + std::to_string(n) + " Data");
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->childCount(), 6u);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(data->child(i)->name(), dataNames[i]);
        EXPECT_GT(data->child(5)->childCount(), 0u) << "cinematic camera posts";

        // Entry points stand on the middle of their road, facing along it, inside the sensors at
        // their end; the hand-over's lane offsets (both traffic sides) keep them on the asphalt.
        struct Entry {
            // Index among the data object's children, where 0 is the crane and 1 is Teleport1.
            int child;
            bool west, north;
        } entries[] = {{1, true, true}, {2, false, true}, {3, true, false}, {4, false, false}};
        for (const Entry& e : entries) {
            SceneObject* point = data->child(static_cast<std::size_t>(e.child));
            Vec3 p = point->transform().position();
            // Measured from the terrain's own western edge, so the same limits serve all eight.
            float local = p.x - x0;
            EXPECT_EQ(e.north, p.z > 1500) << point->name();
            // The two ranges mirror each other: 45 to 300 from the west edge, and 2700 to 2955,
            // which is 45 to 300 from the east edge at 3000.
            EXPECT_TRUE(e.west ? local > 45 && local < 300 : local > 2700 && local < 2955) << point->name() << " at " << local;
            // The angles are compared without wrapping, so an eastern point has to read 270 and
            // not -90.
            EXPECT_NEAR(point->transform().eulerAngles().y, e.west ? 90 : 270, 0.5f) << point->name();
            std::optional<float> ground = surfaceBelow(p);
            ASSERT_TRUE(ground) << point->name();
            // Entry points float about 1 above the road, give or take 0.3.
            EXPECT_NEAR(p.y - *ground, 1, 0.3f) << point->name();
            // The road runs along x here, so a step across it is a step in z. A lane more than 0.1
            // higher or lower than the middle means the offset has left the level road.
            for (float offset : {-3.0f, -2.0f, 2.0f, 3.0f}) {
                std::optional<float> lane = surfaceBelow(p + Vec3(0, 0, offset));
                ASSERT_TRUE(lane);
                EXPECT_NEAR(*lane, *ground, 0.1f) << point->name() << " offset " << offset;
            }
        }

        // A sensor left switched on leads to a terrain that exists; the map's ends switch theirs off.
        int on = 0;
        // The count below relies on this search leaving out sensors that are switched off.
        for (SceneObject* sensor : engine->findAllWithTag("Sensor")) {
            auto* link = sensor->getComponent<SceneLoader>();
            ASSERT_NE(link, nullptr) << sensor->name();
            EXPECT_NE(SceneFileLoader::sceneFile(*engine, link->nextScene), "") << sensor->name() << " -> " << link->nextScene;
            ++on;
        }
        // Terrains 1 and 8 have a neighbour on one side only and keep two sensors; those between
        // have neighbours on both sides and keep four.
        EXPECT_EQ(on, n == 1 || n == 8 ? 2 : 4);

        // A stop's marker is its first child and the group it holds its second.
        int stops = 0;
        for (Scene* s : engine->loadedScenes())
            for (const auto& root : s->roots())
                eachObject(*root, [&](SceneObject& o) {
                    // The first child is read next, so objects without children have to be passed
                    // over here.
                    if (o.childCount() == 0) return;
                    const std::string& tag = o.child(0)->tag();
                    if (tag != "Penumpang" && tag != "Pickup") return;
                    ++stops;
                    // A failure here leaves the lambda for this object only, before the second
                    // child is read, and the walk goes on with the others.
                    ASSERT_GE(o.childCount(), 2u) << o.path();
                    if (tag == "Penumpang") {
                        // Only a Penumpang stop must have someone in its group; for a Pickup stop
                        // it is enough that the group exists.
                        EXPECT_GT(o.child(1)->childCount(), 0u) << o.path();
                    }
                });
        // Both kinds of stop count towards the five.
        EXPECT_GE(stops, 5);
    }
}

TEST_F(GeneratedWorld, EveryCityReachesEveryOtherOnTheRoadGraph) {
    auto graph = load("generated/road_graph");
    auto cities = load("generated/cities");
    ASSERT_TRUE(graph && cities);
    std::vector<RoadNode> nodes;
    std::vector<RoadConnection> connections;
    eachObject(*graph, [&](SceneObject& o) {
        // Nodes and connections are gathered in one walk and handed over together, so a connection
        // may come before the nodes it names.
        if (auto* n = o.getComponent<GraphwayNode>()) nodes.push_back({n->nodeID, o.transform().position()});
        if (auto* c = o.getComponent<GraphwayConnection>())
            connections.push_back({c->nodeIDA, c->nodeIDB, c->connectionType, c->disabled});
    });
    RoadGraph roads;
    EXPECT_TRUE(roads.build(nodes, connections).empty()) << "connections to nodes that are not there";
    // Nodes 20 to 40 m apart, but for the ferry's one crossing, which only sails east.
    int longOnes = 0;
    for (int i = 0; i < roads.nodeCount(); ++i)
        for (const RoadEdge& e : roads.connections(i)) {
            // Edges are listed under the node they leave from, so this loop meets each direction
            // of travel separately.
            EXPECT_GT(e.length, 5) << "node " << roads.nodeID(i);
            if (e.length <= 40) continue;
            ++longOnes;
            EXPECT_GT(roads.position(static_cast<int>(e.to)).x, roads.position(i).x) << "the ferry sails west";
        }
    // One directed edge in the whole graph may exceed 40. A ferry that also sailed back would
    // count twice and fail the direction check above.
    EXPECT_EQ(longOnes, 1) << "the ferry's crossing, west to east";

    // Roads can be one-way, so reaching B from A does not prove the way back. Each city therefore
    // gets a search of its own.
    for (int from = 1; from <= 8; ++from) {
        SceneObject* start = cities->findChild("Spawn" + std::to_string(from));
        ASSERT_NE(start, nullptr);
        // Indexed by the node's position in the graph, not by its nodeID, and fresh for each
        // starting city.
        std::vector<bool> seen(static_cast<std::size_t>(roads.nodeCount()));
        std::queue<int> open;
        int first = roads.closestNode(start->transform().position());
        // Checked before the cast below, where a negative index would turn into a huge one.
        ASSERT_GE(first, 0);
        open.push(first);
        seen[static_cast<std::size_t>(first)] = true;
        while (!open.empty()) {
            int at = open.front();
            open.pop();
            for (const RoadEdge& e : roads.connections(at))
                if (!e.disabled && !seen[e.to]) {
                    // Marked when queued and not when taken out, so a node enters the queue once
                    // at most and the search ends even on roads that form loops.
                    seen[e.to] = true;
                    open.push(static_cast<int>(e.to));
                }
        }
        for (int to = 1; to <= 8; ++to) {
            Vec3 target = cities->findChild("Spawn" + std::to_string(to))->transform().position();
            int node = roads.closestNode(target);
            // Without this check a city far from any road would borrow a distant node and seem
            // reachable. With road nodes at most 40 apart, a point on a straight stretch has one
            // within 20, so 30 leaves some room beside the road.
            EXPECT_LT(glm::distance(roads.position(node), target), 30) << "Spawn" << to << " is off the graph";
            EXPECT_TRUE(seen[static_cast<std::size_t>(node)]) << "Spawn" << from << " cannot reach Spawn" << to;
        }
    }
}

TEST_F(GeneratedWorld, PoolsHoldTwentyTrafficCarsAndEveryTrafficPointLiesOnTheRoad) {
    auto pools = load("generated/pools");
    ASSERT_TRUE(pools);
    auto* manager = pools->getComponent<Nalmo::RecyclerManager>();
    ASSERT_NE(manager, nullptr);
    // The size has to be right before the loop reads entries 0 to 19.
    ASSERT_EQ(manager->Pools.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        // Labels count from 1 while the list counts from 0, so the first pool is Car1 and the last
        // Car20.
        EXPECT_EQ(manager->Pools[i].Label(), "Car" + std::to_string(i + 1));
        EXPECT_TRUE(manager->Pools[i].Template) << manager->Pools[i].Label();
    }

    // The groups are loaded once and kept while the terrains change. Their points are already in
    // world positions, so each gate is measured only while the terrain of the same name is loaded.
    std::vector<std::unique_ptr<SceneObject>> groups;
    for (const char* name : {"generated/traffic_low", "generated/traffic_medium", "generated/traffic_high"}) groups.push_back(load(name));
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE("Terrain " + std::to_string(n));
        terrain(n);
        int points = 0;
        for (auto& group : groups) {
            ASSERT_TRUE(group);
            SceneObject* gate = group->findChild("Terrain " + std::to_string(n));
            ASSERT_NE(gate, nullptr);
            eachObject(*gate, [&](SceneObject& o) {
                if (!o.getComponent<TrafficPoint>()) return;
                ++points;
                Vec3 p = o.transform().position();
                std::optional<float> ground = surfaceBelow(p);
                ASSERT_TRUE(ground) << o.path() << " stands over nothing";
                // Above the road and close to it: not under the ground, not over the sea floor.
                EXPECT_GE(p.y, *ground - 0.05f) << o.path();
                // Together with the lower limit this leaves a narrow band: over a road at height
                // 10 a point may stand from 9.95 to just under 10.5.
                EXPECT_LT(p.y, *ground + 0.5f) << o.path();
            });
        }
        // The points of all three traffic densities are added up for each terrain.
        EXPECT_GT(points, 100);
    }
}

// Every generated template loads; the vehicle list names each drivable vehicle by its carID.
TEST_F(GeneratedWorld, EveryGeneratedTemplateLoadsAndTheVehicleListMatchesTheVehicles) {
    const fs::path root = fs::path(LINTAS_CONTENT_DIR) / "generated" / "templates";
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        // The name is the path below the root, without its extension and with forward slashes on
        // every platform. The copy is dropped at once, as load() has already recorded a failure.
        load(fs::relative(entry.path(), root).replace_extension().generic_string());
        ++count;
    }
    EXPECT_GT(count, 30);

    std::ifstream in(fs::path(LINTAS_CONTENT_DIR) / "generated" / "vehicles.json");
    nlohmann::json list = nlohmann::json::parse(in);
    ASSERT_GE(list["vehicles"].size(), 6u);
    for (std::size_t i = 0; i < list["vehicles"].size(); ++i) {
        const auto& v = list["vehicles"][i];
        // A vehicle's carID equals its place in the list, so the number can serve as an index. The
        // component in the vehicle's template has to carry the same number, which is checked
        // below.
        EXPECT_EQ(v["carID"], static_cast<int>(i));
        EXPECT_FALSE(v["name"].get<std::string>().empty());
        EXPECT_GE(v["price"].get<int>(), 0);
        auto vehicle = load(v["template"].get<std::string>());
        ASSERT_TRUE(vehicle) << v["name"];
        EXPECT_EQ(vehicle->layer(), Layers::kPlayer) << v["name"] << ": traffic horns listen for that layer";
        Component* view = vehicle->getComponent("VehicleView");
        ASSERT_NE(view, nullptr) << v["name"];
        // The field is read by name through the type's description, so this test needs no header
        // of the component. Numbers come back as double, hence the cast.
        EXPECT_EQ(view->type().field("carID")->get(view).number(), static_cast<double>(i)) << v["name"];
    }
}

// A traffic car sounds its horn at the player's vehicle standing close in front of it, and not at
// another car queued ahead of it.
TEST_F(GeneratedWorld, ATrafficCarHonksAtThePlayerCloseInFrontAndNotAtTheCarAhead) {
    // The terrain provides the street that the cars and their obstacles are placed on.
    terrain(1);
    auto placed = [&](const std::string& name, Vec3 at) {
        auto original = load(name);
        // The engine's copy outlives the loaded original, which is dropped when the lambda
        // returns. The quaternion has its w first and means no rotation, which leaves the car
        // facing north, towards larger z.
        SceneObject* o = engine->instantiate(*original, at, Quat(1, 0, 0, 0));
        // With the driver switched off the car neither moves nor turns, so the distances set below
        // hold for the whole test.
        if (Component* driver = o->getComponent("CarAIController")) driver->setEnabled(false);  // stands where put
        return o;
    };
    // A bare box on the given layer is enough of an obstacle. It is 1 deep, so its near face lies
    // 0.5 before its centre.
    auto standIn = [&](Vec3 at, int layer) {
        SceneObject* o = engine->createObject("Stand-in");
        o->setLayer(layer);
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>()->size = {2.5f, 3, 1};
        return o;
    };
    // Two cars on city 1's cross street facing north, each 5 m short of something in its way.
    const float x = 1500, y = 10.6f;
    SceneObject* behindPlayer = placed("generated/cars/car1", {x, y, 1700});
    SceneObject* behindCar = placed("generated/cars/car2", {x, y, 1740});
    // The centre is at 1707.7 and the near face at 1707.2. The car's front reaches 2.2 from its
    // own centre, to 1702.2, which leaves the gap of 5.
    standIn({x, 11.5f, 1700 + 2.2f + 5.5f}, Layers::kPlayer);
    // The same gap for a car that reaches 2.3: the face is at 1747.3 and the front at 1742.3. Only
    // the layer of the obstacle differs, so a different result comes from that.
    standIn({x, 11.5f, 1740 + 2.3f + 5.5f}, Layers::kTraffic);
    auto horn = [](SceneObject* car) {
        SceneObject* h = car->findChild("Horn");
        return h ? h->getComponent<AudioSource>() : nullptr;
    };
    ASSERT_NE(horn(behindPlayer), nullptr);
    ASSERT_NE(horn(behindCar), nullptr);
    ASSERT_NE(horn(behindPlayer)->clip, nullptr);
    bool honked = false, honkedAtCar = false;
    // Half a second of game time. A horn heard in any one frame is remembered, since it may have
    // stopped again by the last. Both cars are watched over the same frames, so the second car's
    // silence is measured while the first has time to honk.
    for (int i = 0; i < 30; ++i) {
        engine->frame(1.0 / 60);
        honked = honked || horn(behindPlayer)->isPlaying();
        honkedAtCar = honkedAtCar || horn(behindCar)->isPlaying();
    }
    EXPECT_TRUE(honked);
    EXPECT_FALSE(honkedAtCar);
}

// The garage's numbered liveries load as the menu loads them, each a picture of its own and none
// a single flat colour, each with its swatch for the garage's buttons.
TEST_F(GeneratedWorld, EveryBuiltInLiveryLoadsAndLooksUnlikeTheOthers) {
    // Holds the full pixels of each picture, so only an exact copy of an earlier livery is turned
    // away.
    std::set<std::vector<std::uint8_t>> seen;
    for (int n = 0; n <= 93; ++n) {
        const std::string name = "Livery/Livery-" + std::to_string(n);
        TexturePtr t = Texture::resource(name);
        ASSERT_TRUE(t) << name;
        EXPECT_GE(t->width(), 64) << name;
        EXPECT_GE(t->height(), 64) << name;
        EXPECT_TRUE(seen.insert(t->pixels()).second) << name << " looks like another livery";
        std::set<std::uint32_t> colours;
        // Steps pixel by pixel, four bytes each, and packs the first three into one number,
        // leaving out the fourth. The bytes 10, 20 and 30 become 10 + 20 * 256 + 30 * 65536 =
        // 1971210, so different colours never share a number.
        for (std::size_t i = 0; i + 3 < t->pixels().size(); i += 4)
            colours.insert(t->pixels()[i] | t->pixels()[i + 1] << 8 | t->pixels()[i + 2] << 16);
        EXPECT_GE(colours.size(), 3u) << name << " is hardly a pattern";
        EXPECT_TRUE(Texture::resource("Livery/Swatch-" + std::to_string(n))) << "the garage's button for " << name;
    }

    // The vans and the minibus of the traffic share the material that is dressed with one of them.
    auto pools = load("generated/pools");
    ASSERT_TRUE(pools);
    auto* dresser = pools->getComponentInChildren<RandomTextureAI>(true);
    ASSERT_NE(dresser, nullptr);
    ASSERT_TRUE(dresser->vehicleMaterial);
    int wearing = 0;
    for (int n = 1; n <= 20; ++n) {
        auto car = load("generated/cars/car" + std::to_string(n));
        ASSERT_TRUE(car);
        SceneObject* body = car->findChild("Body");
        ASSERT_NE(body, nullptr);
        // Adds one when the car's body uses the very material the dresser changes, not merely one
        // that looks like it.
        wearing += body->getComponent<MeshRenderer>()->sharedMaterial() == dresser->vehicleMaterial;
    }
    EXPECT_GE(wearing, 3);
    EXPECT_LT(wearing, 20) << "the other cars keep their own colours";
}

// The sounds the game's scenes and templates name, and whether each is played as a loop.
void namedSounds(const nlohmann::json& j, std::map<std::string, bool>& sounds) {
    if (j.is_object()) {
        // An object without a text type gets an empty one, so its fields are still searched and
        // the lookup cannot throw.
        const std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
        for (const auto& [key, value] : j.items()) {
            // A plain "clip" counts only inside an AudioSource, while a key with "Clip" in it,
            // such as hornClip, counts in an object of any type.
            bool names = value.is_string() && ((key == "clip" && type == "AudioSource") || key.find("Clip") != std::string::npos);
            // A new entry starts as false and, once set, stays true: a sound looped in one place
            // and played once in another is still held to the rules for loops.
            if (names) sounds[value.get<std::string>()] |= type == "AudioSource" && j.value("loop", false);
        }
    }
    // Going through an object yields its values, so one loop serves both lists and objects, and
    // the recursion ends at plain values.
    if (j.is_structured())
        for (const auto& item : j) namedSounds(item, sounds);
}

// Every sound the game plays is one the world generator made, the game's own loader decodes it,
// it is neither silent nor clipped nor off-centre, and a loop's end runs into its start.
TEST_F(GeneratedWorld, EverySoundTheGameNamesDecodesAndLoopsCleanly) {
    std::map<std::string, bool> sounds;
    const fs::path content(LINTAS_CONTENT_DIR);
    for (const fs::path& folder : {content / "scenes", content / "templates", content / "generated" / "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".json") {
                std::ifstream in(entry.path());
                namedSounds(nlohmann::json::parse(in), sounds);
            }
    // These names have to turn up in the scenes and templates read above; a sound file that
    // nothing refers to would not satisfy this.
    for (const char* wired : {"engine_exterior", "engine_interior", "horn", "horn_special", "brake_release", "air_brake",
                              "wiper", "crossing_bell", "ferry_engine", "ferry_horn", "fuel_warning", "click", "beep",
                              "engine_start", "buy", "error"})
        EXPECT_TRUE(sounds.count(wired)) << "nothing in the game plays '" << wired << "'";

    // Every drivable vehicle has its horns and brakes to sound.
    std::ifstream in(content / "generated" / "vehicles.json");
    const nlohmann::json list = nlohmann::json::parse(in);
    for (const auto& v : list["vehicles"]) {
        auto vehicle = load(v["template"].get<std::string>());
        ASSERT_TRUE(vehicle);
        auto* audio = vehicle->getComponent<VehicleAudio>();
        ASSERT_NE(audio, nullptr) << v["name"];
        EXPECT_TRUE(audio->hornClip && audio->specialHornClip && audio->brakeClip) << v["name"];
        EXPECT_TRUE(audio->airBrakeSource && audio->airBrakeSource->clip) << v["name"];
    }

    for (const auto& [name, looped] : sounds) {
        SCOPED_TRACE(name);
        // Asks for the generator's own file, so a sound the loader might find elsewhere does not
        // pass.
        EXPECT_TRUE(fs::is_regular_file(content / "generated" / "sounds" / (name + ".wav")));
        AudioClipPtr clip = AudioClip::resource(name);
        ASSERT_TRUE(clip);
        // Longer than a hundredth of a second: at 48000 frames a second, more than 480. This also
        // rules out an empty sound before the division and the reads of the first and last sample
        // below.
        ASSERT_GT(clip->frames(), clip->rate() / 100);
        std::vector<float> s(static_cast<std::size_t>(clip->frames() * clip->channels()));
        clip->read(0, clip->frames(), s.data());
        double peak = 0, mean = 0, steepest = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<double>(s[i])));
            mean += s[i];
            // The largest step between neighbouring samples, kept as the measure for the loop's
            // join. The first sample has nothing before it and is skipped.
            if (i > 0) steepest = std::max(steepest, std::abs(static_cast<double>(s[i] - s[i - 1])));
        }
        mean /= static_cast<double>(s.size());
        EXPECT_GT(peak, 0.3);
        // Samples at full scale have a size of 1, so a peak just below it is taken as cut off.
        EXPECT_LT(peak, 0.99) << "clipped";
        EXPECT_LT(std::abs(mean), 0.01) << "an offset";
        if (looped) {
            // The jump from the last sample to the first may be no larger than a step the sound
            // already makes. With a steepest step of 0.2, an end at -0.1 and a start at 0.05 pass,
            // being 0.15 apart.
            EXPECT_LE(std::abs(s.front() - s.back()), steepest) << "the loop clicks where it joins";
        }
    }
}

std::string readAll(const fs::path& file) {
    // Binary mode keeps the bytes as they are on every platform. A file that cannot be opened
    // reads as empty text.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Worldgen, ASeedGivesTheSameBytesAndAnotherSeedAnotherWorld) {
    fs::path dir = fs::temp_directory_path() / ("lintas-worldgen-" + std::to_string(::getpid()));
    // Clears what a process with the same id may have left behind, so no old file can take part in
    // the comparison.
    fs::remove_all(dir);
    auto run = [&](const std::string& out, int seed) {
        std::string command = std::string(LINTAS_WORLDGEN) + " --out " + (dir / out).string() + " --world-seed " +
                              std::to_string(seed) + " > /dev/null";
        return std::system(command.c_str());
    };
    // The first two worlds share seed 7 and must match; the third differs in its seed alone.
    ASSERT_EQ(run("a", 7), 0);
    ASSERT_EQ(run("b", 7), 0);
    ASSERT_EQ(run("c", 8), 0);
    int files = 0, differ = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "a")) {
        if (!entry.is_regular_file()) continue;
        fs::path relative = fs::relative(entry.path(), dir / "a");
        std::string a = readAll(entry.path());
        // A file missing from the second world reads as empty, so it fails here unless the first
        // one is empty too.
        EXPECT_EQ(a, readAll(dir / "b" / relative)) << relative;
        // Adds one for each file that seed 8 changed. Some may stay the same, so only the total is
        // checked.
        differ += a != readAll(dir / "c" / relative);
        ++files;
    }
    EXPECT_GT(files, 30);
    EXPECT_GT(differ, 8) << "another seed moves the roads and the ground";
    // A seed that is not a number has to end the generator with a failure status; its message is
    // kept out of the test's output.
    EXPECT_NE(std::system((std::string(LINTAS_WORLDGEN) + " --world-seed x --out " + dir.string() + " 2> /dev/null").c_str()), 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lintas
