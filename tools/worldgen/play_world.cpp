#include "play_world.h"

#include "content_writer.h"

namespace lintas::worldgen {
namespace {

// Spawn n stands on city n's cross street, facing north towards the north road.
Json cities() {
    Json o = object("Cities");
    Json points = Json::array();
    for (int n = 1; n <= kTerrains; ++n) {
        Json p = object("Spawn" + std::to_string(n));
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
    parts.push_back(box("Palang", {0, 1.0, 0}, {kRoadWidth + 2, 0.5, 0.3}, color(0.85, 0.1, 0.1), true));
    for (int i = -2; i <= 2; ++i)
        parts.push_back(box("Strip " + std::to_string(i + 3), {i * 2.4, 1.0, -0.16}, {0.8, 0.52, 0.02}, color(0.95, 0.95, 0.95), false));
    for (int s : {-1, 1})
        parts.push_back(box(s < 0 ? "Tiang kiri" : "Tiang kanan", {s * (kRoadWidth / 2 + 0.8), 0.6, 0}, {0.3, 1.2, 0.3},
                            color(0.3, 0.3, 0.3), true));
    o["children"] = parts;
    return o;
}

}  // namespace

bool writePlayWorld(const World&, const std::string& root, std::string& error) {
    return writeJson(root + "/templates/generated/cities.json", templateFile(cities()), error) &&
           writeJson(root + "/templates/generated/barrier.json", templateFile(barrier()), error);
}

}  // namespace lintas::worldgen
