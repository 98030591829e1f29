#include "ambient_life.h"

#include <string>

namespace lintas::worldgen {
namespace {

// A place `side` metres left of the north road (negative: right) at x, on the ground there.
P3 field(const World& world, double x, double side) {
    const Road& north = world.roads[0];
    P3 c = north.centre(x), left = north.leftEast(x);
    P3 p{c.x + left.x * side, 0, c.z + left.z * side};
    p.y = world.ground(p.x, p.z);
    return p;
}

}  // namespace

void addAmbientLife(Json& objects, const World& world, int n) {
    const std::string t = std::to_string(n);
    const double cx = World::cityX(n);
    const double yawNorth = 0;
    Json group = object("Kehidupan");
    Json list = Json::array();
    list.push_back(templateUse("Awan " + t, "world/clouds", {cx, 0, kSpawnZ}, 37.0 * n));
    // Along the cross street ahead of where the trip starts: the pavement east of it, the kerb of the lane.
    list.push_back(templateUse("Bendera " + t, "world/flag", {cx + 7, kCityHeight, kSpawnZ + 20}, yawNorth));
    list.push_back(templateUse("Pejalan " + t, "world/walker", {cx + 7.5, kCityHeight, kSpawnZ + 22}, yawNorth));
    list.push_back(templateUse("Pesepeda " + t, "world/cyclist", {cx + 3.8, kCityHeight, kSpawnZ - 40}, yawNorth));
    // Fields by the north road on the way out of the city, west and east.
    const double west = cx - 430, east = cx + 430;
    list.push_back(templateUse("Sapi " + t, "world/cattle", field(world, west, 13), 250));
    list.push_back(templateUse("Kambing " + t, "world/goat", field(world, west + 9, 12), 120));
    list.push_back(templateUse("Ayam " + t, "world/chicken", field(world, west - 6, -9), 200));
    list.push_back(templateUse("Ayam " + t + " kedua", "world/chicken", field(world, west - 7.2, -10), 40));
    list.push_back(templateUse("Sapi " + t + " timur", "world/cattle", field(world, east, -14), 80));
    list.push_back(templateUse("Sapi jalan " + t, "world/cow_walking", field(world, east + 10, 14), 0));
    group["children"] = list;
    objects.push_back(group);
}

}  // namespace lintas::worldgen
