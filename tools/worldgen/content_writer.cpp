/*
 * Turns names, positions, colours and point lists into ordered JSON for scene and template files,
 * then puts the text on disk. Small builders nest into larger ones: templateUse fills in an object
 * and its transform, box joins a mesh, a material and perhaps a collider. Geometry goes through
 * round2, so equal input gives equal text. ribbonMesh and dashMesh share sideOf for the sideways
 * direction and meshComponent for the wrapping. writeJson hands its text to writeText, which fills
 * a temporary file and renames it into place.
 */
#include "content_writer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace lintas::worldgen {

// A value such as -0.004 rounds to negative zero, which compares equal to 0 and is returned as
// plain 0.
double round2(double v) {
    double r = std::round(v * 100) / 100;
    return r == 0 ? 0 : r;  // no "-0.0"
}

Json vec(const P3& p) { return Json::array({round2(p.x), round2(p.y), round2(p.z)}); }
Json vec(double x, double y, double z) { return vec(P3{x, y, z}); }
Json color(double r, double g, double b, double a) { return Json::array({round2(r), round2(g), round2(b), round2(a)}); }

Json object(const std::string& name) {
    Json o;
    o["name"] = name;
    return o;
}

// Changes `o` in place and returns the same object. A yaw that rounds to zero writes no rotation,
// so 0.004 leaves the key out; a rotation already in `o` would stay.
Json& place(Json& o, const P3& position, double yaw) {
    o["transform"]["position"] = vec(position);
    if (round2(yaw) != 0) o["transform"]["rotation"] = vec(0, yaw, 0);
    return o;
}

Json templateUse(const std::string& name, const std::string& templ, const P3& position, double yaw) {
    Json o = object(name);
    o["template"] = templ;
    place(o, position, yaw);
    return o;
}

// Tiling only means something with a texture, so with an empty name tileU and tileV are ignored.
// The last two numbers of _MainTex_ST are the texture offset, kept at zero.
Json material(const Json& rgba, const std::string& texture, double tileU, double tileV) {
    Json m;
    m["shader"] = "Standard";
    m["colors"]["_Color"] = rgba;
    if (!texture.empty()) {
        m["textures"]["_MainTex"] = texture;
        m["vectors"]["_MainTex_ST"] = Json::array({round2(tileU), round2(tileV), 0, 0});
    }
    return m;
}

Json meshRenderer(const Json& mat) {
    Json c;
    c["type"] = "MeshRenderer";
    c["materials"] = Json::array({mat});
    return c;
}

Json boxCollider(const P3& size, const P3& centre, bool trigger) {
    Json c;
    c["type"] = "BoxCollider";
    c["size"] = vec(size);
    if (centre.x != 0 || centre.y != 0 || centre.z != 0) c["center"] = vec(centre);
    if (trigger) c["isTrigger"] = true;
    return c;
}

// The collider takes the same size as the mesh and stays centred on the object, so what is seen
// and what is hit agree.
Json box(const std::string& name, const P3& position, const P3& size, const Json& rgba, bool solid) {
    Json o = object(name);
    place(o, position);
    Json mesh;
    mesh["type"] = "MeshFilter";
    mesh["mesh"] = {{"shape", "box"}, {"size", vec(size)}};
    o["components"] = Json::array({mesh, meshRenderer(material(rgba))});
    if (solid) o["components"].push_back(boxCollider(size, {}, false));
    return o;
}

namespace {

// Unit vector across the line at point i, level with the ground. Inner points use both neighbours,
// which smooths corners; the first and last use their single segment. For a line running along +x
// the result is +z. Coinciding points give +z instead of a division by zero.
P3 sideOf(const std::vector<P3>& points, std::size_t i) {
    const P3& a = points[i == 0 ? 0 : i - 1];
    const P3& b = points[i + 1 < points.size() ? i + 1 : i];
    double dx = b.x - a.x, dz = b.z - a.z, n = std::sqrt(dx * dx + dz * dz);
    if (n == 0) return {0, 0, 1};
    return {-dz / n, 0, dx / n};
}

// Roads lie nearly level: their normals point straight up, as a plane's do.
Json meshComponent(const Json& vertices, const Json& uvs, const Json& indices) {
    Json c;
    c["type"] = "MeshFilter";
    Json normals = Json::array();
    for (std::size_t i = 0; i < vertices.size(); ++i) normals.push_back(Json::array({0, 1, 0}));
    c["mesh"] = {{"vertices", vertices}, {"normals", normals}, {"uvs", uvs}, {"indices", indices}};
    return c;
}

}  // namespace

// Point i owns vertices 2i and 2i + 1, one on either side of the line. Distance is measured in x
// and z only, so slopes do not add to v: 30 m along with texMetres 10 gives v = 3.
Json ribbonMesh(const std::vector<P3>& points, double width, double lift, const P3& origin, double texMetres) {
    Json vertices = Json::array(), uvs = Json::array(), indices = Json::array();
    double along = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) along += std::hypot(points[i].x - points[i - 1].x, points[i].z - points[i - 1].z);
        P3 side = sideOf(points, i);
        for (int s : {-1, 1}) {
            vertices.push_back(vec(points[i].x + s * side.x * width / 2 - origin.x, points[i].y + lift - origin.y,
                                   points[i].z + s * side.z * width / 2 - origin.z));
            uvs.push_back(Json::array({s < 0 ? 0 : 1, round2(along / texMetres)}));
        }
        if (i > 0) {
            auto b = static_cast<int>(2 * i);
            // Wound to face up.
            for (int k : {b - 2, b - 1, b, b, b - 1, b + 1}) indices.push_back(k);
        }
    }
    return meshComponent(vertices, uvs, indices);
}

// Each dash is a separate quad of four vertices. `along` carries the distance from the start of
// the line over segment borders, so the rhythm does not restart at each point.
Json dashMesh(const std::vector<P3>& points, double width, double lift, const P3& origin, double dash, double gap) {
    Json vertices = Json::array(), uvs = Json::array(), indices = Json::array();
    double along = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const P3 &a = points[i - 1], &b = points[i];
        double length = std::hypot(b.x - a.x, b.z - a.z);
        // Starts at the next multiple of dash + gap. With dash 3, gap 6 and 10 m behind, the
        // remainder is 1, so t starts at 8. A dash that would run past the end of the segment is
        // left out, which also keeps a zero length from reaching the division below.
        for (double t = std::fmod(along, dash + gap) == 0 ? 0 : dash + gap - std::fmod(along, dash + gap); t + dash <= length;
             t += dash + gap) {
            P3 side = sideOf(points, i);
            auto base = static_cast<int>(vertices.size());
            for (double u : {t, t + dash}) {
                double f = u / length;
                P3 p{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
                for (int s : {-1, 1}) {
                    vertices.push_back(vec(p.x + s * side.x * width / 2 - origin.x, p.y + lift - origin.y,
                                           p.z + s * side.z * width / 2 - origin.z));
                    // The exact comparison holds because u is a copy of t in the first round.
                    uvs.push_back(Json::array({s < 0 ? 0 : 1, u == t ? 0 : 1}));
                }
            }
            for (int k : {base, base + 1, base + 2, base + 2, base + 1, base + 3}) indices.push_back(k);
        }
        along += length;
    }
    return meshComponent(vertices, uvs, indices);
}

Json sceneFile(const std::string& name, Json objects) {
    Json f;
    f["format"] = 1;
    f["scene"] = name;
    f["objects"] = std::move(objects);
    return f;
}

Json templateFile(Json o) {
    Json f;
    f["format"] = 1;
    f["object"] = std::move(o);
    return f;
}

// Tries to create the parent folders first. A failure there is not reported by itself; it shows up
// when the temporary file cannot be written.
bool writeText(const std::string& path, const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // A name of its own per process: two builds may write the same world at once.
    std::string temporary = path + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    // The stream went out of scope above, so it is closed before the rename. Both names lie in one
    // folder, which lets the rename replace an old file in one step.
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        return false;
    }
    return true;
}

bool writeJson(const std::string& path, const Json& json, std::string& error) { return writeText(path, json.dump(1) + "\n", error); }

}  // namespace lintas::worldgen
