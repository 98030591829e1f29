// The road graph and GPS components in a headless engine: building from scene objects, the job
// queue over frames, one-way roads by traffic side, and the route line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "navigation/graphway.h"
#include "navigation/graphway_gps.h"
#include "platform/log/log.h"
#include "shared/stored_keys.h"
#include "support/engine_fixture.h"

namespace lintas {

// Stands in for the driving scene controller: the fields the road graph and the GPS read by name.
class GameManager : public Component {
public:
    // The tests expect 0 to keep one-way roads as authored and 1 to turn them round.
    int lajurTraffic = 0;
    Ref<SceneObject> Spawn1, Spawn2, Spawn3, Spawn4, Spawn5, Spawn6, Spawn7, Spawn8;
    static void describe(Describe<GameManager>& d) {
        d.field("lajurTraffic", &GameManager::lajurTraffic)
            .field("Spawn1", &GameManager::Spawn1)
            .field("Spawn2", &GameManager::Spawn2);
    }
};
namespace {

// Gives each test an engine with a tagged controller and helpers to author a graph. The order is
// makeGraph(), then node() and link() or road(), then frames(1) to start it; requests come after
// that.
class GraphwayTest : public testing::EngineTest {
protected:
    void SetUp() override {
        registerType<GameManager>();
        EngineTest::SetUp();
        controller = object("GameManager");
        controller->setTag("GameController");
        manager = controller->addComponent<GameManager>();
    }

    // A graph object; nodes and connections are added before the frame that starts it.
    Graphway* makeGraph(bool withNodes = true, bool withConnections = true) {
        // Only the children asked for are made, and the other pointers keep their former value. So
        // node() needs a makeGraph() that made Nodes, and link() one that made Connections.
        owner = object("Graph");
        if (withNodes) nodes = object("Nodes", owner);
        if (withConnections) links = object("Connections", owner);
        return owner->addComponent<Graphway>();
    }
    void node(int id, Vec3 p) {
        SceneObject* n = object("Node " + std::to_string(id), nodes);
        n->transform().setPosition(p);
        n->addComponent<GraphwayNode>()->nodeID = id;
    }
    void link(int a, int b, GraphwayConnectionTypes type = GraphwayConnectionTypes::Bidirectional, bool disabled = false) {
        // release() leaves this raw pointer as the only owner until adoptChild() takes the object
        // over, so nothing in between may return early.
        SceneObject* c = engine->makeObject("Link").release();
        auto* gc = c->addComponent(typeOf<GraphwayConnection>());
        auto* conn = static_cast<GraphwayConnection*>(gc);
        conn->SetConnectionData(a, b, type);
        conn->disabled = disabled;
        links->adoptChild(std::unique_ptr<SceneObject>(c));  // created now, with its data set
    }
    // A straight road of n nodes 10 apart along z.
    void road(int n) {
        // road(3) puts nodes 0, 1 and 2 at z 0, 10 and 20, so a node's z is ten times its ID. The
        // links 0-1 and 1-2 are the only ways through, and cutting one splits the road.
        for (int i = 0; i < n; ++i) node(i, {0, 0, 10.0f * i});
        for (int i = 0; i + 1 < n; ++i) link(i, i + 1);
    }
    // An empty route means either "no path" or "not answered yet"; `came` tells the two apart, and
    // `frame` records when the callback ran.
    struct Answer {
        std::uint64_t frame = 0;
        GwRoute route;
        bool came = false;
    };
    // The callback writes through a reference, so the Answer must outlive every frame in which the
    // request can still be served.
    GwCallback record(Answer& a) {
        return [this, &a](const GwRoute& r) {
            a.came = true;
            a.frame = engine->frameCount();
            a.route = r;
        };
    }

    // Borrowed pointers. After destroy(owner), the pointers owner, nodes and links must not be
    // used until makeGraph() has set them again.
    SceneObject* controller = nullptr;
    GameManager* manager = nullptr;
    SceneObject* owner = nullptr;
    SceneObject* nodes = nullptr;
    SceneObject* links = nullptr;
};

TEST_F(GraphwayTest, MissingChildrenAreLoggedAndEveryRequestFindsNoPath) {
    for (bool nodesPresent : {false, true}) {
        LogCapture log;
        // The first pass lacks both children and must name Nodes; the second lacks only
        // Connections. No node is authored in either, so the graph is empty both times.
        Graphway* g = makeGraph(nodesPresent, false);
        frames(1);
        EXPECT_TRUE(log.containsAt(LogLevel::Error, nodesPresent ? "Missing Graphway child object 'Connections'."
                                                                 : "Missing Graphway child object 'Nodes'."));
        EXPECT_EQ(g->graph().nodeCount(), 0);
        Answer a;
        // A request to a graph without nodes must still be answered, with an empty route, so that
        // the asker is not left waiting.
        Graphway::FindPath({0, 0, 0}, {5, 0, 5}, record(a));
        frames(2);
        EXPECT_TRUE(a.came);
        EXPECT_FALSE(a.route.has_value());
        // FindPath is static and takes no graph, so the old graph is destroyed and a frame run
        // before the next pass makes its own.
        engine->destroy(owner);
        frames(1);
    }
}

TEST_F(GraphwayTest, OneWayRoadsTurnRoundForKeepRightTraffic) {
    for (int side : {0, 1}) {
        // Set before the graph is built, because the test reads the direction from the built
        // graph. Each side gets a new graph for the same reason.
        manager->lajurTraffic = side;
        makeGraph();
        node(1, {0, 0, 0});
        node(2, {0, 0, 10});
        link(1, 2, GraphwayConnectionTypes::UnidirectionalAToB);
        frames(1);
        const RoadGraph& graph = Graphway::instance->graph();
        // With side 0 the road leads only from 1 to 2; with side 1 only from 2 to 1. Checking both
        // directions also catches a road built two-way.
        EXPECT_EQ(graph.findConnection(1, 2) != nullptr, side == 0) << "side " << side;
        EXPECT_EQ(graph.findConnection(2, 1) != nullptr, side == 1) << "side " << side;
        engine->destroy(owner);
        frames(1);
    }
}

// The same from a scene file, with the controller before the road and after it: a one-way road
// placed first still sees the keep-right controller from its created hook.
TEST(GraphwayScene, OneWayRoadsTurnRoundWhereverTheControllerIsInTheFile) {
    namespace fs = std::filesystem;
    registerType<GameManager>();  // the scene names the stand-in
    Store::instance().openInMemory();
    // The process ID keeps test runs at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("lintas-graphway-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    EngineConfig config;
    config.contentRoots = {root.string()};
    Engine engine(config);
    const std::string controller =
        R"({"name": "GameManager", "tag": "GameController", "components": [{"type": "GameManager", "lajurTraffic": 1}]})";
    const std::string graph = R"({"name": "Graph", "components": [{"type": "Graphway"}], "children": [
        {"name": "Nodes", "children": [
            {"name": "Node 1", "components": [{"type": "GraphwayNode", "nodeID": 1}]},
            {"name": "Node 2", "transform": {"position": [0, 0, 10]}, "components": [{"type": "GraphwayNode", "nodeID": 2}]}]},
        {"name": "Connections", "children": [
            {"name": "Link", "components": [{"type": "GraphwayConnection", "nodeIDA": 1, "nodeIDB": 2, "connectionType": 1}]}]}]})";
    for (bool controllerFirst : {true, false}) {
        SCOPED_TRACE(controllerFirst ? "controller first" : "controller last");
        std::string objects = controllerFirst ? controller + ", " + graph : graph + ", " + controller;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before loadScene() reads it. The second pass overwrites the first one's file.
        std::ofstream(root / "scenes" / "Roads.json") << R"({"format": 1, "scene": "Roads", "objects": [)" + objects + "]}";
        engine.loadScene("Roads");
        engine.frame(1.0 / 60);
        engine.frame(1.0 / 60);
        ASSERT_TRUE(Graphway::instance);
        const RoadGraph& g = Graphway::instance->graph();
        EXPECT_EQ(g.findConnection(1, 2), nullptr);
        EXPECT_NE(g.findConnection(2, 1), nullptr);
    }
    fs::remove_all(root);
}

TEST_F(GraphwayTest, SameNearestNodeGivesTwoWaypoints) {
    makeGraph();
    road(3);
    frames(1);
    Answer a;
    // Both positions are nearest to node 0: sqrt(2) and sqrt(5) away, against more than 8 to node
    // 1. The route is that node and then the target; the origin itself is not part of it.
    Graphway::FindPath({1, 0, 1}, {-1, 0, 2}, record(a));
    frames(1);
    ASSERT_TRUE(a.came && a.route);
    ASSERT_EQ(a.route->size(), 2u);
    EXPECT_EQ((*a.route)[0].position, Vec3(0, 0, 0));
    EXPECT_EQ((*a.route)[1].position, Vec3(-1, 0, 2));
}

TEST_F(GraphwayTest, SixHundredExpansionsAnswerInTheThirdFrame) {
    Graphway* g = makeGraph();
    road(600);
    frames(1);
    Answer a;
    // The request is first served in the frame after this call, hence the + 1. With a limit of 250
    // the 600 expansions split into 250, 250 and 100, so the answer comes two frames after that
    // one.
    std::uint64_t asked = engine->frameCount() + 1;
    Graphway::FindPath({0, 0, 0}, {0, 0, 5990}, record(a));
    frames(4);
    ASSERT_TRUE(a.came && a.route);
    EXPECT_EQ(a.frame, asked + 2);
    EXPECT_EQ(a.route->size(), 601u);  // 600 nodes and the target position
    EXPECT_EQ(g->pathfindFrameLimit, 250);
}

TEST_F(GraphwayTest, RequestsOfOneFrameAreAnsweredInOrderOneSearchAFrame) {
    makeGraph();
    road(5);
    frames(1);
    Answer first, second;
    Graphway::FindPath({0, 0, 0}, {0, 0, 40}, record(first));
    // Neither request names an owner, so the second does not replace the first. Five expansions
    // are far below the frame limit, yet the second search still waits for the next frame.
    Graphway::FindPath({0, 0, 40}, {0, 0, 0}, record(second));
    frames(1);
    EXPECT_TRUE(first.came);
    EXPECT_FALSE(second.came);
    frames(1);
    EXPECT_TRUE(second.came);
    EXPECT_EQ(second.frame, first.frame + 1);
    EXPECT_EQ(second.route->back().position, Vec3(0, 0, 0));
}

TEST_F(GraphwayTest, AnOwnerAskingEveryFrameKeepsOneWaitingRequest) {
    Graphway* g = makeGraph();
    road(600);
    frames(1);
    SceneObject* asker = object("asker");
    Handle owner = asker->handle();
    std::vector<float> answeredTargets;
    // Each frame a new request, like the GPS; each search takes three frames.
    for (int frame = 0; frame < 12; ++frame) {
        // Target 5000 lies on node 500, which takes 501 expansions: 250, 250 and 1 over three
        // frames. The later targets need at most one more.
        float target = 5000.0f + frame;
        // The callback uses the route unchecked, which holds because the road has no gap.
        Graphway::FindPath({0, 0, 0}, {0, 0, target},
                           [&answeredTargets](const GwRoute& r) { answeredTargets.push_back(r->back().position.z); }, owner);
        EXPECT_LE(g->jobs().size(), 2u);  // the one served and one waiting
        frames(1);
    }
    ASSERT_GE(answeredTargets.size(), 3u);
    // Every answer after the first is for the newest request made while the previous search ran.
    for (std::size_t i = 1; i < answeredTargets.size(); ++i) EXPECT_GT(answeredTargets[i], answeredTargets[i - 1] + 1);
}

TEST_F(GraphwayTest, ClosingARoadDuringASearchIsSeenByTheExpansionsThatFollow) {
    Graphway* g = makeGraph();
    g->pathfindFrameLimit = 2;
    road(6);
    frames(1);
    Answer a;
    Graphway::FindPath({0, 0, 0}, {0, 0, 50}, record(a));
    frames(1);  // two expansions done
    EXPECT_FALSE(a.came);
    // Nodes 0 and 1 are expanded by now, and node 3 is not. Closing its way to node 4 therefore
    // cuts off the target in the middle of the search.
    g->node(3)->DisableConnection(4);
    frames(5);
    ASSERT_TRUE(a.came);
    EXPECT_FALSE(a.route.has_value());
    g->node(3)->EnableConnection(4);
    Answer b;
    Graphway::FindPath({0, 0, 0}, {0, 0, 50}, record(b));
    frames(5);
    EXPECT_TRUE(b.route.has_value());
    // Unlike disabling, removal drops the connection itself, so enabling it afterwards has nothing
    // to act on and the road stays cut.
    g->node(3)->RemoveConnection(4);
    g->node(3)->EnableConnection(4);  // gone: nothing to enable
    Answer c;
    Graphway::FindPath({0, 0, 0}, {0, 0, 50}, record(c));
    frames(5);
    EXPECT_FALSE(c.route.has_value());
}

// Adds a five-node road, a destination on node 4 at z 40, a tagged vehicle and an object with a
// line. Tests place the vehicle first and then call startGps().
class GpsTest : public GraphwayTest {
protected:
    void SetUp() override {
        GraphwayTest::SetUp();
        makeGraph();
        road(5);
        spawn2 = object("Spawn2");
        spawn2->transform().setPosition({0, 0, 40});
        manager->Spawn2 = spawn2;
        player = object("Bus");
        player->setTag("Player");
        gpsObject = object("GPS");
        line = gpsObject->addComponent<LineRenderer>();
    }
    GraphwayGPS* startGps(const std::string& destination) {
        // Written before the component is added, so the destination is already stored whenever the
        // component reads it.
        keys::Destination.write(destination);
        auto* gps = gpsObject->addComponent<GraphwayGPS>();
        frames(1);
        return gps;
    }
    SceneObject* spawn2 = nullptr;
    SceneObject* player = nullptr;
    SceneObject* gpsObject = nullptr;
    LineRenderer* line = nullptr;
};

TEST_F(GpsTest, VehicleOnTheNodeNearestItsDestinationDrawsThreePoints) {
    player->transform().setPosition({0, 0, 41});
    GraphwayGPS* gps = startGps("Dua");
    frames(1);
    ASSERT_TRUE(gps->waypoints);
    // Vehicle and destination share node 4 as nearest node, so the route is that node and the
    // target. The line adds the vehicle's position in front, and its last two points coincide
    // because the target lies on the node.
    EXPECT_EQ(gps->waypoints->size(), 2u);
    ASSERT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->position(0), Vec3(0, 0, 41));
    EXPECT_EQ(line->position(1), Vec3(0, 0, 40));
    EXPECT_EQ(line->position(2), Vec3(0, 0, 40));
}

TEST_F(GpsTest, AnEmptyAnswerKeepsTheOldRouteWithItsFirstPointOnTheVehicle) {
    player->transform().setPosition({0, 0, 1});
    GraphwayGPS* gps = startGps("Dua");
    frames(1);
    ASSERT_EQ(line->positionCount(), 7);  // five nodes and the target: six waypoints
    // Only the direction from 1 to 2 is closed, which is enough: a search from node 0 can then
    // reach nothing beyond node 1.
    Graphway::instance->node(1)->DisableConnection(2);
    // Capturing starts after the first route was drawn, so the message can only come from a later
    // search.
    LogCapture log;
    player->transform().setPosition({3, 0, 2});
    frames(2);
    EXPECT_TRUE(log.containsAt(LogLevel::Info, "Path to target position not found!"));
    ASSERT_EQ(line->positionCount(), 7);
    EXPECT_EQ(line->position(0), Vec3(3, 0, 2));
    EXPECT_EQ(line->position(1), Vec3(0, 0, 10));
    EXPECT_EQ(line->position(6), Vec3(0, 0, 40));
    EXPECT_EQ(gps->waypoints->size(), 6u);
}

TEST_F(GpsTest, ADestinationOutsideTheEightWordsDrawsNothing) {
    // A point set beforehand shows that the line was left alone, which an empty line could not
    // tell from a cleared one.
    line->setPositions({Vec3(9, 9, 9)});
    GraphwayGPS* gps = startGps("Sembilan");
    frames(3);
    EXPECT_FALSE(gps->finishPoint);
    EXPECT_TRUE(Graphway::instance->jobs().empty());
    EXPECT_EQ(line->positionCount(), 1);  // as the scene set it up
}

}  // namespace
}  // namespace lintas
