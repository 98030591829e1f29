/*
 * Builds the scene of one terrain of the world: its ground, two roads, entry points, border
 * sensors, city, signals, crossings, strait and scenery. writeTerrain drives it: heightsAndWeights
 * first samples the ground into a binary file and returns the object that names it, then the
 * helpers append to one Json array, which is written out as the scene at the end. Positions derive
 * from the World's road centres, city x and strait x, so separately built parts line up. Some
 * components find other objects by name, so a renamed object needs its refs changed too. East is
 * +x, north is +z, and yaw is in degrees.
 */
#include "terrain_scenes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "ambient_life.h"
#include "content_writer.h"
#include "platform/physics/terrain.h"

namespace lintas::worldgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Divided by kStep this gives the mesh steps in a piece, 500 / 5 = 100; keep it a multiple of
// kStep, as the quotient is cut to a whole number.
constexpr double kChunk = 500;   // metres of road in one mesh
constexpr double kStep = 5;      // metres between a road mesh's rows

std::string num(int n) { return std::to_string(n); }

// A place beside a road: `side` metres to the left of travel (negative: right), facing along it.
struct RoadPlace {
    // At the height of the road's centre line, whatever the ground does at that distance from it.
    P3 position;
    double yaw;
};

// The road gives its left for eastbound travel. Going west, left is the other way, so the offset
// changes sign and the yaw turns by 180: side 3 westbound becomes -3 along leftEast, which is
// south of the middle.
RoadPlace beside(const Road& road, double x, double side, bool westbound) {
    P3 c = road.centre(x), left = road.leftEast(x);
    double s = westbound ? -side : side;
    double yaw = road.yawEast(x) + (westbound ? 180 : 0);
    return {{c.x + left.x * s, c.y, c.z + left.z * s}, yaw};
}

// Writes the terrain's height and texture data and returns the ground object that refers to it. On
// failure `ok` is false and the returned object names a file that was not put in place, so the
// caller has to check `ok` before using it.
Json heightsAndWeights(const World& world, int n, const std::string& root, std::string& error, bool& ok) {
    const double x0 = World::terrainX(n);
    const int R = kHeightResolution;
    // R samples span R - 1 cells, so the first and last samples lie exactly on the terrain's two
    // edges.
    const double cell = kTerrainSize / (R - 1);
    std::vector<double> metres(static_cast<std::size_t>(R) * R);
    std::vector<float> fractions(metres.size());
    for (int iz = 0; iz < R; ++iz)
        for (int ix = 0; ix < R; ++ix) {
            double h = world.ground(x0 + ix * cell, iz * cell);
            metres[static_cast<std::size_t>(iz) * R + ix] = h;
            // Stored as a fraction of kGroundRange above kGroundBase. The ground object below
            // undoes this by standing at kGroundBase with kGroundRange as its vertical size, so
            // the three places must change together.
            fractions[static_cast<std::size_t>(iz) * R + ix] = static_cast<float>((h - kGroundBase) / kGroundRange);
        }
    // Texture weights by height, slope and the roads: grass, earth, rock, sand.
    const int A = kWeightResolution, L = 4;
    std::vector<std::uint8_t> weights(static_cast<std::size_t>(A) * A * L);
    // Clamped because the slope below asks for neighbours one sample beyond the grid at its edges.
    auto at = [&](int ix, int iz) {
        return metres[static_cast<std::size_t>(std::clamp(iz, 0, R - 1)) * R + std::clamp(ix, 0, R - 1)];
    };
    for (int az = 0; az < A; ++az)
        for (int ax = 0; ax < A; ++ax) {
            // Maps the weight grid onto the height grid by whole-number division, rounding down;
            // the first and last cells land on the first and last height samples whatever the two
            // resolutions are.
            int ix = ax * (R - 1) / (A - 1), iz = az * (R - 1) / (A - 1);
            double gx = (at(ix + 1, iz) - at(ix - 1, iz)) / (2 * cell), gz = (at(ix, iz + 1) - at(ix, iz - 1)) / (2 * cell);
            double slope = std::atan(std::sqrt(gx * gx + gz * gz)) * 180 / kPi;
            double h = at(ix, iz);
            double x = x0 + ix * cell, z = iz * cell;
            double road = std::min(world.roads[0].lateralDistance(x, z), world.roads[1].lateralDistance(x, z));
            // Sand has first claim, then rock, then earth, each scaled down by those before it,
            // and grass takes what is left.
            double sand = 1 - smoothstep(1.5, 3.5, h);
            double rock = smoothstep(22, 34, slope) * (1 - sand);
            double earth = (1 - smoothstep(7, 14, road)) * (1 - sand) * (1 - rock);
            // The first three can add up to more than 1, hence the floor here and the division by
            // the total. With sand 0.5 on a steep slope at the roadside, rock is 0.5 and earth
            // 0.25: the total is 1.25, grass 0, and the bytes are 0, 51, 102, 102. The total is at
            // least 1, so the division is sound.
            double grass = std::max(0.0, 1 - sand - rock - earth);
            double w[L] = {grass, earth, rock, sand};
            double total = grass + earth + rock + sand;
            for (int l = 0; l < L; ++l)
                weights[(static_cast<std::size_t>(az) * A + ax) * L + l] =
                    static_cast<std::uint8_t>(std::lround(255 * w[l] / total));
        }
    std::string file = "terrains/terrain" + num(n) + ".ltrd";
    // Written beside its target and renamed over it, so a failed write leaves an earlier file as
    // it was; the process id keeps two runs from writing to the same temporary file.
    std::string path = root + "/" + file, temporary = path + ".part" + std::to_string(::getpid());
    std::error_code ec;
    std::filesystem::create_directories(root + "/terrains", ec);
    ok = writeTerrainData(temporary, R, fractions, A, L, weights, error);
    if (ok) std::filesystem::rename(temporary, path, ec);
    if (ok && ec) {
        error = "cannot replace " + path + ": " + ec.message();
        ok = false;
    }

    Json ground = object("Ground surface");
    place(ground, {x0, kGroundBase, 0});
    Json terrain;
    terrain["type"] = "Terrain";
    terrain["size"] = vec(kTerrainSize, kGroundRange, kTerrainSize);
    terrain["dataFile"] = file;
    // In the order of the weights in `w` above: a weight applies to the texture at the same index.
    terrain["textureLayers"] = Json::array({"ground/grass", "ground/earth", "ground/rock", "ground/sand"});
    Json collider;
    collider["type"] = "TerrainCollider";
    ground["components"] = Json::array({terrain, collider});
    return ground;
}

Json asphalt() { return material(color(1, 1, 1), "ground/asphalt", 1, 1); }
Json paint() { return material(color(0.95, 0.95, 0.9)); }

// A road's ribbon and its middle line over [from, to), in pieces of kChunk.
void addRoad(Json& objects, const std::string& name, const std::vector<P3>& points) {
    // The chunk is counted in points, so callers must space them kStep apart. Neighbouring pieces
    // share their border point, which leaves no gap: 251 points give pieces 0-100, 100-200 and
    // 200-250. Fewer than two points add nothing.
    for (std::size_t start = 0, piece = 1; start + 1 < points.size(); ++piece) {
        std::size_t end = std::min(points.size() - 1, start + static_cast<std::size_t>(kChunk / kStep));
        std::vector<P3> part(points.begin() + static_cast<long>(start), points.begin() + static_cast<long>(end) + 1);
        P3 origin = part.front();
        Json o = object(name + " " + num(static_cast<int>(piece)));
        place(o, origin);
        o["components"] = Json::array({ribbonMesh(part, kRoadWidth, 0.06, origin, 10), meshRenderer(asphalt())});
        Json line = object("Marka");
        line["components"] = Json::array({dashMesh(part, 0.15, 0.08, origin, 4, 8), meshRenderer(paint())});
        o["children"] = Json::array({line});
        objects.push_back(o);
        start = end;
    }
}

std::vector<P3> roadPoints(const Road& road, double from, double to) {
    std::vector<P3> points;
    // The small tolerance keeps the point at `to` when the sum of steps rounds a little above it.
    // A span that is no multiple of kStep ends short: 0 to 12 gives 0, 5 and 10.
    for (double x = from; x <= to + 1e-6; x += kStep) points.push_back(road.centre(x));
    return points;
}

Json teleport(const std::string& name, const P3& p, double yaw) {
    Json o = object(name);
    place(o, p, yaw);
    Json c;
    c["type"] = "TeleportPoint";
    o["components"] = Json::array({c});
    return o;
}

// Children by index: Crane, Teleport1 ... Teleport4, Cinematic. An entry point stands on the
// middle of its road; the hand-over moves the vehicle into its lane.
Json terrainData(const World& world, int n) {
    const double x0 = World::terrainX(n);
    const Road &north = world.roads[0], &south = world.roads[1];
    auto up = [](P3 p) { return P3{p.x, p.y + 1, p.z}; };
    Json data = object("Terrain " + num(n) + " Data");
    Json children = Json::array();
    RoadPlace crane = beside(north, World::cityX(n) + 40, 0, false);
    children.push_back(teleport("Crane", up(crane.position), crane.yaw));
    // Teleport1 to Teleport4 match the sensors of the same number in road half and end. Each
    // stands 60 m in from its edge and faces inward, clear of the sensor's volume, which reaches
    // from 25 to 35 m; moving either one means checking the other.
    children.push_back(teleport("Teleport1", up(north.centre(x0 + 60)), 90));
    children.push_back(teleport("Teleport2", up(north.centre(x0 + kTerrainSize - 60)), 270));
    children.push_back(teleport("Teleport3", up(south.centre(x0 + 60)), 90));
    children.push_back(teleport("Teleport4", up(south.centre(x0 + kTerrainSize - 60)), 270));
    Json cinematic = object("Cinematic");
    Json posts = Json::array();
    // By the cross street just north of the start point, then along both roads.
    const double cx = World::cityX(n);
    const P3 places[] = {{cx - 20, kCityHeight + 6, kSpawnZ + 60}, beside(north, cx + 200, -18, false).position,
                         beside(north, cx - 500, 18, false).position, beside(south, cx + 300, 18, false).position};
    for (int i = 0; i < 4; ++i) {
        Json post = object("Camera post " + num(i + 1));
        // The first post already carries its full height; the others have the road's height and
        // are raised 6 m here.
        place(post, {places[i].x, i == 0 ? places[i].y : places[i].y + 6, places[i].z});
        posts.push_back(post);
    }
    cinematic["children"] = posts;
    children.push_back(cinematic);
    data["children"] = children;
    return data;
}

// Sensor 1 and 3 lead west, 2 and 4 east; 1 and 2 cover the north half, where the north road is.
Json sensor(int n, int id) {
    bool west = id == 1 || id == 3;
    bool northHalf = id <= 2;
    P3 at{World::terrainX(n) + (west ? 30 : kTerrainSize - 30), 0, northHalf ? 2250.0 : 750.0};
    Json o = templateUse("Sensor" + num(id), "trips/border_sensor", at);
    // 1500 m deep around z 2250 or 750, so the two sensors at one end cover z 0 to 3000 without a
    // gap. Vertically the volume reaches from -60 to 140.
    Json collider = boxCollider({10, 200, 1500}, {0, 40, 0}, true);
    Json loader;
    loader["type"] = "SceneLoader";
    loader["before"] = west;
    loader["sensorID"] = id;
    o["components"] = Json::array({collider, loader});
    return o;
}

Json mapEnds() {
    Json o = object("Batas peta");
    Json c;
    c["type"] = "SensorManager";
    // The refs repeat the names given by sensor(), which writeTerrain calls for the same four ids.
    for (int id = 1; id <= 4; ++id) c["Sensor" + num(id)] = {{"ref", "Sensor" + num(id)}};
    c["Blocker"] = {{"template", "generated/barrier"}};
    o["components"] = Json::array({c});
    return o;
}

Json stop(const std::string& name, const std::string& templ, const RoadPlace& p) {
    return templateUse(name, templ, p.position, p.yaw);
}

void addCity(Json& objects, const World& world, int n) {
    const Road &north = world.roads[0], &south = world.roads[1];
    const double x0 = World::terrainX(n), cx = World::cityX(n);
    // The cross street, from the south road through the north one to the city's north end.
    std::vector<P3> street;
    // Level at kCityHeight all along and stepped by kStep, as addRoad expects. It begins on the
    // south road's middle, which is why the junction there has no approach from the south.
    for (double z = south.z(cx); z <= 2300 + 1e-6; z += kStep) street.push_back({cx, kCityHeight, z});
    addRoad(objects, "Jalan kota " + num(n), street);

    auto signs = [&](const std::string& name, const Road& road) {
        RoadPlace p = beside(road, x0 + 1300, 0, false);
        return templateUse(name, "trips/city_signs", p.position, p.yaw - 90);
    };
    objects.push_back(signs("Kota " + num(n), north));
    objects.push_back(signs("Kota " + num(n) + " selatan", south));

    // Stops lie 3 m to the left of travel, so the westbound ones stand across the road from the
    // eastbound. Those on one road keep at least 150 m between them, and all fall within the
    // stretch that addScenery leaves without trees.
    objects.push_back(stop("SPBU " + num(n), "trips/fuel_station", beside(north, x0 + 1750, 3, false)));
    objects.push_back(stop("Halte " + num(n), "driving/passengers_left", beside(north, x0 + 1900, 3, false)));
    objects.push_back(stop("Gudang " + num(n), "trips/cargo_stop", beside(north, x0 + 2050, 3, false)));
    objects.push_back(stop("Halte " + num(n) + " barat", "driving/passengers_left", beside(north, x0 + 1250, 3, true)));
    objects.push_back(stop("SPBU " + num(n) + " selatan", "trips/fuel_station", beside(south, x0 + 1750, 3, false)));
    objects.push_back(stop("Halte " + num(n) + " selatan", "driving/passengers_left", beside(south, x0 + 1900, 3, false)));
    objects.push_back(stop("Gudang " + num(n) + " selatan", "trips/cargo_stop", beside(south, x0 + 1250, 3, true)));
}

// One signal: the red lamp and its "LampuMerah" volume across the lane it holds back, or the
// green lamp; the junction switches one of them on at a time.
Json signalLamp(const std::string& name, const P3& at, const P3& volume, const P3& lampOffset, bool red) {
    Json o = object(name);
    place(o, at);
    Json lamp = box("Lampu", {lampOffset.x, 4.2, lampOffset.z}, {0.45, 0.45, 0.45},
                    red ? color(0.95, 0.08, 0.05) : color(0.1, 0.9, 0.2), false);
    if (red) {
        // The tag and the volume sit on the red object itself, so switching it off takes away the
        // lamp and the barrier together. The volume is 4 m high about y 2, so it stands on the
        // road surface. Both colours start inactive.
        o["tag"] = "LampuMerah";
        o["active"] = false;
        o["components"] = Json::array({boxCollider(volume, {0, 2, 0}, true)});
    } else {
        o["active"] = false;
    }
    o["children"] = Json::array({lamp});
    return o;
}

// Each city's crossroads on the north road and T-junction on the south road, laid out for
// keep-left traffic and mirrored for keep-right; the approach lanes stop 9 m short of the middle.
Json junction(const std::string& name, const char* type, const P3& centre, bool crossroads, bool keepLeft) {
    // Only the sign changes with the side of driving. For keep-left the eastbound approach is 9 m
    // west of the middle and 2.5 m north of it; its 5 m wide volume covers 0 to 5 m north, the
    // lane alone, and its lamp hangs a further 3.5 m out.
    const double lane = keepLeft ? 2.5 : -2.5, stop = 9;
    struct Approach {
        P3 at, volume, lamp;
    };
    std::vector<Approach> approaches = {
        {{centre.x - stop, centre.y, centre.z + lane}, {1, 4, 5}, {0, 0, lane * 1.4}},   // eastbound, from the west
        {{centre.x + stop, centre.y, centre.z - lane}, {1, 4, 5}, {0, 0, -lane * 1.4}},  // westbound, from the east
    };
    // The order here sets the numbers of the lamps: southbound is 4 at the crossroads, where
    // northbound is 3, but 3 at the T-junction.
    if (crossroads) approaches.push_back({{centre.x - lane, centre.y, centre.z - stop}, {5, 4, 1}, {-lane * 1.4, 0, 0}});
    approaches.push_back({{centre.x + lane, centre.y, centre.z + stop}, {5, 4, 1}, {lane * 1.4, 0, 0}});  // southbound
    Json o = object(name);
    Json component;
    component["type"] = type;
    Json children = Json::array();
    for (std::size_t i = 0; i < approaches.size(); ++i) {
        std::string k = num(static_cast<int>(i + 1));
        component["Merah" + k] = {{"ref", "Merah" + k}};
        component["Hijau" + k] = {{"ref", "Hijau" + k}};
        children.push_back(signalLamp("Merah" + k, approaches[i].at, approaches[i].volume, approaches[i].lamp, true));
        children.push_back(signalLamp("Hijau" + k, approaches[i].at, approaches[i].volume, approaches[i].lamp, false));
    }
    o["components"] = Json::array({component});
    o["children"] = children;
    return o;
}

void addSignals(Json& objects, const World& world, int n) {
    const double cx = World::cityX(n);
    Json manager = object("Lampu lalu lintas");
    Json c;
    c["type"] = "TrafficLightManager";
    c["PerempatanKiri"] = {{"ref", "Kiri"}};
    c["PerempatanKanan"] = {{"ref", "Kanan"}};
    manager["components"] = Json::array({c});
    Json sets = Json::array();
    // Both layouts are built and left inactive, with the manager holding a ref to each. Sets and
    // junctions are not placed, because the lamps below them already have world positions.
    for (bool keepLeft : {true, false}) {
        Json set = object(keepLeft ? "Kiri" : "Kanan");
        set["active"] = false;
        set["children"] = Json::array(
            {junction("Perempatan Kota " + num(n), "Perempatan", world.roads[0].centre(cx), true, keepLeft),
             junction("Pertigaan Kota " + num(n), "Pertigaan", world.roads[1].centre(cx), false, keepLeft)});
        sets.push_back(set);
    }
    manager["children"] = sets;
    objects.push_back(manager);
}

// Houses face the cross street and the north road in the city; trees line the roads in the country.
void addScenery(Json& objects, const World& world, int n) {
    const Road &north = world.roads[0], &south = world.roads[1];
    const double x0 = World::terrainX(n), cx = World::cityX(n);
    // One sequence of draws serves houses and then trees, so adding or dropping a house changes
    // the trees after it as well. The same seed and terrain give the same scenery.
    Dice dice(world.seed * 131 + static_cast<std::uint32_t>(n));
    Json houses = object("Rumah");
    Json list = Json::array();
    int count = 0;
    auto house = [&](const P3& at, double yaw) {
        const char* kind = dice.uniform(0, 1) < 0.5 ? "world/house" : "world/house_blue";
        list.push_back(templateUse("Rumah " + num(++count), kind, at, yaw));
    };
    for (double z = south.z(cx) + 40; z < 2290; z += 16) {
        if (std::abs(z - north.z(cx)) < 30 || std::abs(z - kSpawnZ) < 75) continue;  // a square by the start point
        house({cx - 14, kCityHeight, z}, 270);
        house({cx + 14, kCityHeight, z}, 90);
    }
    for (double x = cx - 230; x <= cx + 230; x += 15) {
        // Keeps the cross street open: from -230 in steps of 15, the offsets -20, -5 and 10 are
        // left out.
        if (std::abs(x - cx) < 25) continue;
        house(beside(north, x, 14, false).position, 180);
        house(beside(north, x, -14, false).position, 0);
    }
    houses["children"] = list;
    objects.push_back(houses);

    Json trees = object("Pohon");
    list = Json::array();
    count = 0;
    for (const Road& road : world.roads)
        for (double x = x0 + 5; x < x0 + kTerrainSize - 5; x += 35) {
            double lx = x - x0;
            bool city = lx > 1050 && lx < 2100;
            // Compared in world x, so a terrain next to the strait's keeps its trees away as well.
            // The crossing test below also ignores which road the crossing is on, and clears both
            // roads at that x.
            bool nearStrait = std::abs(x - world.straitX) < 420;
            bool nearCrossing = false;
            for (const RailwayCrossing& c : world.crossings)
                nearCrossing = nearCrossing || std::abs(x - (World::terrainX(c.terrain) + c.localX)) < 30;
            double side = dice.uniform(14, 22) * (dice.uniform(0, 1) < 0.5 ? -1 : 1);
            // The last draw happens only if the other tests let the tree through, so changing any
            // of them shifts the draws of later trees.
            if (city || nearStrait || nearCrossing || dice.uniform(0, 1) < 0.3) continue;
            P3 at = beside(road, x, side, false).position;
            // beside() gave the road's height; 14 to 22 m away the ground may lie higher or lower.
            at.y = world.ground(at.x, at.z);
            list.push_back(templateUse("Pohon " + num(++count), "world/tree", at, dice.uniform(0, 360)));
        }
    trees["children"] = list;
    objects.push_back(trees);
}

void addStrait(Json& objects, const World& world) {
    const Road &north = world.roads[0], &south = world.roads[1];
    const double c = world.straitX;
    // The ferry carries the north road; its sea spans 1500 m either side of the ferry's lane.
    P3 ferry{c, 0, north.z(c) + 3};
    objects.push_back(templateUse("Selat", "trips/ferry", ferry));
    // The southern sea fills z 0 up to the edge of the ferry's sea, so the north road has to lie
    // more than 1500 m up for its size to be positive.
    double southEnd = ferry.z - 1500;
    Json sea = box("Laut selatan", {c, -1.5, southEnd / 2}, {150, 0.1, southEnd}, color(0.1, 0.3, 0.6), false);
    Json laut = object("Dasar");
    laut["tag"] = "Laut";
    // Relative to the sea box at -1.5: the volume is centred at -11 and 18 m high, so its top is
    // at -2, just under the surface.
    place(laut, {0, -9.5, 0});
    laut["components"] = Json::array({boxCollider({150, 18, southEnd}, {}, true)});
    sea["children"] = Json::array({laut});
    objects.push_back(sea);

    // The south road's bridge: a deck over the water and its piers.
    double deck = south.height(c), z = south.z(c);
    // Its top is level with the road's height at mid-strait. At 200 m it overlaps the 150 m of
    // water by 25 m at each end, and the south road's own mesh runs on over it.
    Json bridge = box("Jembatan", {c, deck - 0.5, z}, {200, 1, kRoadWidth + 2}, color(0.55, 0.55, 0.52), true);
    Json piers = Json::array();
    for (int i = -2; i <= 2; ++i)
        piers.push_back(box("Tiang " + num(i + 3), {i * 30.0, -14, 0}, {2, 26, 6}, color(0.5, 0.5, 0.48), false));
    bridge["children"] = piers;
    objects.push_back(bridge);
    for (int s : {-1, 1}) {
        Json rail = box(s < 0 ? "Pagar kanan" : "Pagar kiri", {c, deck + 0.5, z + s * (kRoadWidth / 2 + 0.7)},
                        {200, 1, 0.3}, color(0.8, 0.8, 0.78), true);
        objects.push_back(rail);
    }
}

}  // namespace

bool writeTerrain(const World& world, int n, const std::string& root, std::string& error) {
    const double x0 = World::terrainX(n), x1 = x0 + kTerrainSize;
    Json objects = Json::array();
    bool ok = true;
    objects.push_back(heightsAndWeights(world, n, root, error, ok));
    // Stops before the scene is written, so no new scene refers to ground data that failed.
    if (!ok) return false;

    const Road &north = world.roads[0], &south = world.roads[1];
    if (n == world.straitTerrain) {
        // The north road stops at the quays; the ferry is the way across.
        addRoad(objects, north.name + " barat", roadPoints(north, x0, world.straitX - 95));
        addRoad(objects, north.name + " timur", roadPoints(north, world.straitX + 95, x1));
    } else {
        addRoad(objects, north.name, roadPoints(north, x0, x1));
    }
    addRoad(objects, south.name, roadPoints(south, x0, x1));

    objects.push_back(terrainData(world, n));
    for (int id = 1; id <= 4; ++id) objects.push_back(sensor(n, id));
    objects.push_back(mapEnds());
    addCity(objects, world, n);
    for (const RailwayCrossing& c : world.crossings)
        if (c.terrain == n) {
            double x = x0 + c.localX;
            const Road& road = world.roads[c.road];
            // The name tells crossings apart by road only, so two on the same road of one terrain
            // would share it.
            objects.push_back(templateUse("Perlintasan " + num(n) + (c.road ? " selatan" : ""), "trips/railway_crossing",
                                          {x, world.crossingHeight(c), road.z(x)}));
        }
    if (n == world.straitTerrain) addStrait(objects, world);
    addSignals(objects, world, n);
    addScenery(objects, world, n);
    addAmbientLife(objects, world, n);
    return writeJson(root + "/scenes/Terrain " + num(n) + ".json", sceneFile("Terrain " + num(n), objects), error);
}

}  // namespace lintas::worldgen
