/*
 * Builds the templates for play on the generated map: spawn points, a barrier, the road graph,
 * three densities of traffic and the pools that supply its cars. writePlayWorld calls the builders
 * one after another and stops at the first file that fails. The road graph and the traffic paths
 * both sample the same World roads, each with its own spacing. Traffic objects and pools are tied
 * together by text alone, through labels such as "Car1" and references to child names, so a name
 * changed in one builder must be changed in the other.
 */
#include "play_world.h"

#include <algorithm>
#include <cmath>

#include "content_writer.h"
#include "traffic_cars.h"

namespace lintas::worldgen {
namespace {

constexpr double kNodeSpacing = 30;    // road graph nodes
constexpr double kPointSpacing = 25;   // traffic path points
constexpr double kLift = 0.2;          // points stand this far above the road

std::string num(int n) { return std::to_string(n); }

// Spawn n stands on city n's cross street, facing north towards the north road.
Json cities() {
    Json o = object("Cities");
    Json points = Json::array();
    for (int n = 1; n <= kTerrains; ++n) {
        Json p = object("Spawn" + num(n));
        // One metre above the city's ground height.
        place(p, {World::cityX(n), kCityHeight + 1, kSpawnZ});
        points.push_back(p);
    }
    o["children"] = points;
    return o;
}

// A red and white bar across a road, on two posts, solid.
Json barrier() {
    Json o = object("Barrier");
    Json parts = Json::array();
    // The beam reaches 1 m past the road on each side, and the posts stand 0.8 m past it, under
    // its ends. The white strips are centred at z = -0.16, just in front of the beam's face at
    // -0.15, so the two surfaces do not flicker.
    parts.push_back(box("Palang", {0, 1.0, 0}, {kRoadWidth + 2, 0.5, 0.3}, color(0.85, 0.1, 0.1), true));
    for (int i = -2; i <= 2; ++i)
        parts.push_back(box("Strip " + num(i + 3), {i * 2.4, 1.0, -0.16}, {0.8, 0.52, 0.02}, color(0.95, 0.95, 0.95), false));
    for (int s : {-1, 1})
        parts.push_back(box(s < 0 ? "Tiang kiri" : "Tiang kanan", {s * (kRoadWidth / 2 + 0.8), 0.6, 0}, {0.3, 1.2, 0.3},
                            color(0.3, 0.3, 0.3), true));
    o["children"] = parts;
    return o;
}

// The road graph: both roads end to end, each city's cross street joined to both at their
// junctions, the ferry one connection from the west quay to the east one.
Json roadGraph(const World& world) {
    // A node's ID is also its position in `nodes`, as `next` rises by one with each node added.
    Json nodes = Json::array(), connections = Json::array();
    int next = 0;
    auto node = [&](const P3& p) {
        Json o = object("Node " + num(next));
        place(o, {p.x, p.y + kLift, p.z});
        o["components"] = Json::array({{{"type", "GraphwayNode"}, {"nodeID", next}}});
        nodes.push_back(o);
        return next++;
    };
    // oneWay: from a to b only (the connection's type 1).
    auto connect = [&](int a, int b, bool oneWay = false) {
        Json o = object("Connection " + num(static_cast<int>(connections.size())));
        Json c = {{"type", "GraphwayConnection"}, {"nodeIDA", a}, {"nodeIDB", b}};
        if (oneWay) c["connectionType"] = 1;
        o["components"] = Json::array({c});
        connections.push_back(o);
    };
    const double end = kTerrains * kTerrainSize;
    // The street loop below reads entry n - 1 for city n, so the cities must be met in order of n
    // as x grows.
    std::vector<int> junction[2];  // per road, the node at each city's street
    for (int r = 0; r < 2; ++r) {
        const Road& road = world.roads[r];
        // Anchored at every city's junction and at the quays, evenly spaced between.
        std::vector<double> anchors = {0, end};
        for (int n = 1; n <= kTerrains; ++n) anchors.push_back(World::cityX(n));
        if (r == 0) {
            anchors.push_back(world.straitX - world.straitHalfWidth - 20);
            anchors.push_back(world.straitX + world.straitHalfWidth + 20);
        }
        std::sort(anchors.begin(), anchors.end());
        std::vector<double> xs;
        for (std::size_t i = 0; i + 1 < anchors.size(); ++i) {
            // The midpoint decides whether a span is water. The stretch between the quays gets no
            // nodes of its own and becomes a single connection.
            bool water = r == 0 && world.inStrait((anchors[i] + anchors[i + 1]) / 2);
            std::vector<double> part = water ? std::vector<double>{anchors[i], anchors[i + 1]}
                                             : road.evenly(anchors[i], anchors[i + 1], kNodeSpacing);
            // Each later part begins with the anchor that ended the one before; skipping it avoids
            // two nodes at one place.
            xs.insert(xs.end(), part.begin() + (xs.empty() ? 0 : 1), part.end());
        }
        int previous = -1;
        double previousX = 0;
        for (double x : xs) {
            int id = node(road.centre(x));
            // The ferry sails from the west quay to the east one and stays there: westwards the
            // way is the south road's bridge.
            if (previous >= 0) connect(previous, id, r == 0 && world.inStrait((previousX + x) / 2));
            previous = id;
            previousX = x;
            // The exact comparison relies on the anchors, which came from the same cityX call,
            // passing through `evenly` unchanged. A city missed here would leave `junction` short
            // for the street loop.
            for (int n = 1; n <= kTerrains; ++n)
                if (x == World::cityX(n)) junction[r].push_back(id);
        }
    }
    for (int n = 1; n <= kTerrains; ++n) {
        double cx = World::cityX(n);
        auto k = static_cast<std::size_t>(n - 1);
        double zSouth = world.roads[1].z(cx), zNorth = world.roads[0].z(cx);
        // The second value is an existing node's ID, or -1 for a point whose node is still to be
        // made. Reusing the junction nodes is what joins the street to both roads.
        std::vector<std::pair<double, int>> street = {{zSouth, junction[1][k]}, {zNorth, junction[0][k]}};
        // Steps north from the south road; the small margin keeps a last point at 2300 from being
        // lost to rounding. Points less than 12 m from the north junction are dropped, as that
        // node already serves there.
        for (double z = zSouth + kNodeSpacing; z <= 2300 + 1e-6; z += kNodeSpacing)
            if (std::abs(z - zNorth) >= 12) street.push_back({z, -1});
        // Sorting by z moves the north junction to its place among the new points, so connecting
        // neighbours gives one unbroken street.
        std::sort(street.begin(), street.end());
        int previous = -1;
        for (auto [z, existing] : street) {
            int id = existing >= 0 ? existing : node({cx, kCityHeight, z});
            if (previous >= 0) connect(previous, id);
            previous = id;
        }
    }
    Json o = object("Road graph");
    o["components"] = Json::array({{{"type", "Graphway"}}});
    Json nodesObject = object("Nodes");
    nodesObject["children"] = nodes;
    Json connectionsObject = object("Connections");
    connectionsObject["children"] = connections;
    o["children"] = Json::array({nodesObject, connectionsObject});
    return o;
}

std::vector<P3> along(const Road& road, double from, double to) {
    std::vector<P3> points;
    for (double x : road.evenly(from, to, kPointSpacing)) {
        P3 c = road.centre(x);
        points.push_back({c.x, c.y + kLift, c.z});
    }
    return points;
}

// Makes an inactive object with one child per point. The children are named P0, P1 and so on, and
// pathPoint refers to them by those names in driving-line order, so both lists must be filled
// together.
Json stretchObject(const Stretch& s, int lanes) {
    Json o = object(s.name);
    o["active"] = false;
    Json path;
    path["type"] = "TrafficPath";
    Json manager;
    manager["type"] = "TrafficManager";
    manager["numberOfWays"] = lanes;
    // Four lanes are set closer together than two, 1.5 against 2.5.
    manager["lineSpacing"] = lanes == 4 ? 1.5 : 2.5;
    Json refs = Json::array(), children = Json::array();
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        std::string name = "P" + num(static_cast<int>(i));
        refs.push_back({{"ref", name}});
        Json p = object(name);
        place(p, s.points[i]);
        p["components"] = Json::array({{{"type", "TrafficPoint"}}});
        children.push_back(p);
    }
    manager["pathPoint"] = refs;
    Json labels = Json::array();
    // These labels must match the ones pools() gives its entries.
    for (int n = 1; n <= kTrafficCars; ++n) labels.push_back("Car" + num(n));
    manager["PoolLabels"] = labels;
    o["components"] = Json::array({path, manager});
    o["children"] = children;
    return o;
}

// Low: the two roads, two lanes. Medium: the cross streets too. High: four lanes in the cities.
Json trafficGroup(const World& world, const std::string& name, int density) {
    Json group = object(name);
    Json gates = Json::array();
    std::vector<Stretch> stretches = trafficStretches(world);
    for (int n = 1; n <= kTerrains; ++n) {
        Json gate = object("Terrain " + num(n));
        gate["components"] = Json::array({{{"type", "TrafficGate"}, {"terrain", "Terrain " + num(n)}}});
        Json children = Json::array();
        for (const Stretch& s : stretches) {
            // Density 0 leaves out the cross streets. Cross streets also count as city, so at
            // density 2 they get four lanes like the city stretches of the main roads.
            if (s.terrain != n || (s.street && density == 0)) continue;
            children.push_back(stretchObject(s, density == 2 && s.city ? 4 : 2));
        }
        gate["children"] = children;
        gates.push_back(gate);
    }
    group["children"] = gates;
    return group;
}

// One pool for each car label. The pools name "Traffic Cars" as their parent, which is the empty
// child object added at the end, so the two names must stay equal.
Json pools() {
    Json o = object("Pools");
    Json list = Json::array();
    for (int n = 1; n <= kTrafficCars; ++n)
        list.push_back({{"label", "Car" + num(n)},
                        {"MaxItems", 6},
                        {"PreAllocateCount", 1},
                        {"Template", {{"template", trafficCarTemplate(n)}}},
                        {"PoolParent", {{"ref", "Traffic Cars"}}}});
    o["components"] = Json::array({{{"type", "RecyclerManager"}, {"Pools", list}}});
    Json livery = object("Traffic livery");
    livery["components"] = Json::array({{{"type", "RandomTextureAI"}, {"vehicleMaterial", kLiveriedMaterial}}});
    o["children"] = Json::array({object("Traffic Cars"), livery});
    return o;
}

}  // namespace

// Cuts each terrain's share of both roads into pieces and adds two pieces of its cross street. The
// city part lies from 1100 to 1900 m into the terrain.
std::vector<Stretch> trafficStretches(const World& world) {
    std::vector<Stretch> all;
    for (int n = 1; n <= kTerrains; ++n) {
        double x0 = World::terrainX(n);
        for (int r = 0; r < 2; ++r) {
            const Road& road = world.roads[r];
            // At the map's ends the barriers 150 m in close the road.
            double from = n == 1 ? x0 + 170 : x0, to = n == kTerrains ? x0 + kTerrainSize - 170 : x0 + kTerrainSize;
            std::vector<std::pair<double, double>> pieces = {{from, x0 + 1100}, {x0 + 1100, x0 + 1900}, {x0 + 1900, to}};
            // Here three pieces become four, with 100 m left free on either side of the strait's
            // middle. The numbers in the names shift too: the city piece is 3 here and 2
            // elsewhere.
            if (r == 0 && n == world.straitTerrain) {
                // The ferry's road stops at the quays.
                pieces = {{from, world.straitX - 100}, {world.straitX + 100, x0 + 1100}, pieces[1], pieces[2]};
            }
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // Comparing doubles exactly works because both sides come from the same sum, x0 +
                // 1100.
                bool city = pieces[i].first == x0 + 1100;
                all.push_back({road.name + " " + num(static_cast<int>(i + 1)), n, city, false,
                               along(road, pieces[i].first, pieces[i].second)});
            }
        }
        // The cross street's traffic keeps clear of the start point, where the trip's vehicle and
        // its first passengers stand.
        double cx = World::cityX(n);
        // Leaves 40 m free on both sides of kSpawnZ and begins 15 m north of the south road's
        // centre.
        const std::pair<double, double> pieces[] = {{world.roads[1].z(cx) + 15, kSpawnZ - 40}, {kSpawnZ + 40, 2290}};
        for (int i = 0; i < 2; ++i) {
            Stretch street{"Jalan kota " + num(i + 1), n, true, true, {}};
            // Points keep the full 25 m step, so the last one may lie short of the piece's end: a
            // 90 m piece has points at 0, 25, 50 and 75.
            for (double z = pieces[i].first; z <= pieces[i].second + 1e-6; z += kPointSpacing)
                street.points.push_back({cx, kCityHeight + kLift, z});
            all.push_back(street);
        }
    }
    return all;
}

bool writePlayWorld(const World& world, const std::string& root, std::string& error) {
    const std::string dir = root + "/templates/generated/";
    return writeJson(dir + "cities.json", templateFile(cities()), error) &&
           writeJson(dir + "barrier.json", templateFile(barrier()), error) &&
           writeJson(dir + "road_graph.json", templateFile(roadGraph(world)), error) &&
           writeJson(dir + "traffic_low.json", templateFile(trafficGroup(world, "TrafficLow", 0)), error) &&
           writeJson(dir + "traffic_medium.json", templateFile(trafficGroup(world, "TrafficMedium", 1)), error) &&
           writeJson(dir + "traffic_high.json", templateFile(trafficGroup(world, "TrafficHight", 2)), error) &&
           writeJson(dir + "pools.json", templateFile(pools()), error) && writeTrafficCars(root, error);
}

}  // namespace lintas::worldgen
