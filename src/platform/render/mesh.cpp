/*
 * Makes triangle meshes from measures or from JSON and keeps their normals, bounds and version in
 * step with their data. The shape functions collect vertices in a Builder, which turns each
 * triangle to face a given normal and hands its arrays to Mesh::set(). fromJson() picks a shape by
 * name or passes raw lists to set() and then setUv2s(), in that order. The field codec runs
 * fromJson() ahead of time in prepare(), and load() takes that result or reads the JSON itself.
 */
#include "platform/render/mesh.h"

#include <cmath>

namespace lintas {
namespace {

// Triangles face the side from which their corners run clockwise: the front normal of (a, b, c)
// is (b - a) × (c - a) in the game's axes. The renderer converts for its own.
struct Builder {
    // The three vertex lists run in parallel and grow only through add(), so one index fits them
    // all.
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t add(Vec3 p, Vec3 normal, Vec2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    // A triangle facing `normal`, whatever order its corners came in.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 normal) {
        // The cross product is the front normal of (a, b, c). When it points against the wanted
        // normal, swapping b and c turns the triangle over.
        if (glm::dot(glm::cross(v[b] - v[a], v[c] - v[a]), normal) >= 0) idx.insert(idx.end(), {a, b, c});
        else idx.insert(idx.end(), {a, c, b});
    }
    // Four corners in ring order.
    void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal) {
        // Each quad gets four vertices of its own, so faces that meet at an edge keep separate
        // normals and the edge stays sharp.
        std::uint32_t a = add(p0, normal, {0, 0}), b = add(p1, normal, {1, 0}), c = add(p2, normal, {1, 1}),
                      d = add(p3, normal, {0, 1});
        triangle(a, b, c, normal);
        triangle(a, c, d, normal);
    }
    MeshPtr make(std::string name) {
        MeshPtr m = Mesh::create(std::move(name));
        // The lists are moved into the mesh, so a Builder makes one mesh and is then spent.
        m->set(std::move(v), std::move(idx), std::move(n), std::move(uv));
        return m;
    }
};

float number(const nlohmann::json& j, const char* key, float fallback) {
    return j.contains(key) ? detail::readFloat(j[key]) : fallback;
}

int whole(const nlohmann::json& j, const char* key, int fallback, int least) {
    if (!j.contains(key)) return fallback;
    // A number written as 2.0 is refused as well, since JSON reads it as floating point.
    if (!j[key].is_number_integer() || j[key].get<int>() < least)
        detail::badValue("a whole number of at least " + std::to_string(least), j[key]);
    return j[key].get<int>();
}

template <typename V, int N>
std::vector<V> readList(const nlohmann::json& j, const char* key) {
    std::vector<V> out;
    if (!j.contains(key)) return out;
    if (!j[key].is_array()) detail::badValue("a list", j[key]);
    for (const auto& item : j[key]) {
        // readVector gives a Vec4 whatever the count, and only its first N parts are kept.
        Vec4 r = detail::readVector(item, N);
        V x;
        for (int i = 0; i < N; ++i) x[i] = r[i];
        out.push_back(x);
    }
    return out;
}

}  // namespace

MeshPtr Mesh::create(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name_ = std::move(name);
    return m;
}

MeshPtr Mesh::box(Vec3 size) {
    Builder b;
    Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float side : {1.0f, -1.0f}) {
            Vec3 n = axes[a] * side;
            // The other two axes follow in cyclic order. For the top of a box of size (2, 1, 4), a
            // is 1, c is (0, 0.5, 0), du is (0, 0, 2) and dw is (1, 0, 0). On the negative side
            // the ring runs the wrong way round for the normal, which triangle() puts right.
            Vec3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            Vec3 c = n * h[a];
            Vec3 du = u * h[(a + 1) % 3], dw = w * h[(a + 2) % 3];
            b.quad(c - du - dw, c + du - dw, c + du + dw, c - du + dw, n);
        }
    return b.make("box");
}

MeshPtr Mesh::plane(Vec2 size, int divisions) {
    // At least one division, since the grid below divides by this number.
    divisions = std::max(divisions, 1);
    Builder b;
    const Vec3 up{0, 1, 0};
    // Both ends of each row are included: 10 divisions make 11 by 11 vertices and 200 triangles.
    for (int z = 0; z <= divisions; ++z)
        for (int x = 0; x <= divisions; ++x) {
            float u = static_cast<float>(x) / divisions, w = static_cast<float>(z) / divisions;
            b.add({(u - 0.5f) * size.x, 0, (w - 0.5f) * size.y}, up, {u, w});
        }
    // Vertices lie row by row along x, so with 10 divisions the one at x 3, z 2 is number 2 * 11 +
    // 3 = 25.
    auto at = [&](int x, int z) { return static_cast<std::uint32_t>(z * (divisions + 1) + x); };
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            b.triangle(at(x, z), at(x + 1, z), at(x + 1, z + 1), up);
            b.triangle(at(x, z), at(x + 1, z + 1), at(x, z + 1), up);
        }
    return b.make("plane");
}

MeshPtr Mesh::quad(Vec2 size) {
    Builder b;
    Vec2 h = size * 0.5f;
    b.quad({-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}, {0, 0, -1});
    return b.make("quad");
}

MeshPtr Mesh::cylinder(float radius, float height, int segments) {
    // With only two segments the normals of neighbouring columns would be opposite and their sum
    // below would have no direction to normalize.
    segments = std::max(segments, 3);
    Builder b;
    float top = height * 0.5f;
    // One column more than there are segments: the last stands where the first does but has u = 1
    // instead of 0, so a texture runs once round without folding back at the seam.
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / segments;
        float a = t * 2 * math::kPi;
        Vec3 dir{std::sin(a), 0, std::cos(a)};
        b.add(dir * radius + Vec3(0, -top, 0), dir, {t, 0});
        b.add(dir * radius + Vec3(0, top, 0), dir, {t, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Each column added a low and a high vertex in turn, so segment 3 joins vertices 6 and 7
        // to 8 and 9.
        auto lo = static_cast<std::uint32_t>(2 * i), hi = lo + 1, lo2 = lo + 2, hi2 = lo + 3;
        Vec3 outward = glm::normalize(b.n[lo] + b.n[lo2]);
        b.triangle(lo, hi, hi2, outward);
        b.triangle(lo, hi2, lo2, outward);
    }
    // The caps have rings of their own, because their normals point along y and not outward.
    for (float side : {1.0f, -1.0f}) {
        Vec3 n{0, side, 0};
        std::uint32_t centre = b.add({0, side * top, 0}, n, {0.5f, 0.5f});
        std::uint32_t first = static_cast<std::uint32_t>(b.v.size());
        for (int i = 0; i < segments; ++i) {
            float a = static_cast<float>(i) / segments * 2 * math::kPi;
            b.add({std::sin(a) * radius, side * top, std::cos(a) * radius}, n,
                  {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        // The remainder joins the last rim vertex to the first. No doubled column is needed here,
        // as the cap's uvs come from the angle and meet by themselves.
        for (int i = 0; i < segments; ++i)
            b.triangle(centre, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>((i + 1) % segments), n);
    }
    return b.make("cylinder");
}

MeshPtr Mesh::fromJson(const nlohmann::json& j) {
    std::string shape;
    if (j.is_string()) shape = j.get<std::string>();
    else if (j.is_object() && j.contains("shape") && j["shape"].is_string()) shape = j["shape"].get<std::string>();
    // A bare shape name reads its measures from this empty object, so it takes the same path as
    // the object form and gets every default.
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& o = j.is_object() ? j : none;
    if (shape == "box") {
        Vec4 s = o.contains("size") ? detail::readVector(o["size"], 3) : Vec4(1);
        return box(Vec3(s));
    }
    if (shape == "plane") {
        Vec4 s = o.contains("size") ? detail::readVector(o["size"], 2) : Vec4(10);
        return plane(Vec2(s), whole(o, "divisions", 10, 1));
    }
    if (shape == "quad") {
        Vec4 s = o.contains("size") ? detail::readVector(o["size"], 2) : Vec4(1);
        return quad(Vec2(s));
    }
    if (shape == "cylinder")
        return cylinder(number(o, "radius", 0.5f), number(o, "height", 2), whole(o, "segments", 24, 3));
    if (!shape.empty()) throw ContentError{"no mesh shape '" + shape + "' (box, plane, quad, cylinder)"};
    if (!j.is_object() || !j.contains("vertices") || !j.contains("indices"))
        detail::badValue("a shape name, {\"shape\": ...} or {\"vertices\": [...], \"indices\": [...]}", j);
    if (!j["indices"].is_array()) detail::badValue("a list of vertex numbers", j["indices"]);
    std::vector<std::uint32_t> indices;
    for (const auto& i : j["indices"]) {
        // Parsed JSON holds a whole number without a minus sign as unsigned, so -1 and 1.5 both
        // stop here. JSON built in code from a signed int would be refused too.
        if (!i.is_number_unsigned()) detail::badValue("a vertex number", i);
        indices.push_back(i.get<std::uint32_t>());
    }
    // Checked here because set() would drop the one or two left over without a word.
    if (indices.size() % 3 != 0) throw ContentError{"indices must come in threes, one three a triangle"};
    MeshPtr m = create(j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "mesh");
    // set() must come first: it clears the second uvs, and setUv2s() compares its count with the
    // vertices set() has stored.
    if (!m->set(readList<Vec3, 3>(j, "vertices"), std::move(indices), readList<Vec3, 3>(j, "normals"),
                readList<Vec2, 2>(j, "uvs")) ||
        !m->setUv2s(readList<Vec2, 2>(j, "uv2s")))
        throw ContentError{"a mesh's indices must name its vertices, and normals and uvs match them in number"};
    return m;
}

MeshPtr FieldCodec<MeshPtr>::prepare(const nlohmann::json& j, const std::vector<std::string>&) {
    if (j.is_null()) return nullptr;
    try {
        return Mesh::fromJson(j);
    } catch (const ContentError&) {  // load() reads it again and says what is wrong
    } catch (const nlohmann::json::exception&) {
    }
    return nullptr;
}

void FieldCodec<MeshPtr>::load(const nlohmann::json& j, MeshPtr& v, ContentContext& ctx) {
    // The prepared result comes back without its type. The cast relies on prepare() having made a
    // Mesh.
    if (std::shared_ptr<void> ready = ctx.prepared(j)) {
        v = std::static_pointer_cast<Mesh>(std::move(ready));
        return;
    }
    // Reached when nothing was prepared, including when prepare() swallowed an error, which is
    // then thrown from here.
    v = j.is_null() ? nullptr : Mesh::fromJson(j);
}

bool Mesh::set(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, std::vector<Vec3> normals,
               std::vector<Vec2> uvs) {
    // Everything is checked before the first member changes, so a refused call leaves the old mesh
    // whole.
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) return false;
    if ((!normals.empty() && normals.size() != vertices.size()) || (!uvs.empty() && uvs.size() != vertices.size()))
        return false;
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Rounds down to whole triangles: 7 indices become 6.
    indices_.resize(indices_.size() / 3 * 3);
    uvs_ = std::move(uvs);
    uv2s_.clear();
    normals_ = std::move(normals);
    // Needs the new vertices and indices in place. It moves the version on as well, so a set()
    // without normals raises it by two.
    if (normals_.empty()) recalculateNormals();
    bounds_ = {};
    if (!vertices_.empty()) {
        // Starts from the first vertex, so the origin is not drawn into the box of a mesh that
        // lies away from it.
        bounds_ = Bounds::fromMinMax(vertices_[0], vertices_[0]);
        for (const Vec3& p : vertices_) bounds_.encapsulate(p);
    }
    ++version_;
    return true;
}

bool Mesh::setUv2s(std::vector<Vec2> uv2s) {
    if (!uv2s.empty() && uv2s.size() != vertices_.size()) return false;
    uv2s_ = std::move(uv2s);
    ++version_;
    return true;
}

void Mesh::recalculateNormals() {
    normals_.assign(vertices_.size(), Vec3(0));
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        // The cross product is left at its full length, twice the triangle's area, so larger
        // triangles weigh more in the normal of a shared vertex.
        Vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    // A vertex that no triangle uses, or whose triangles cancel out, keeps a zero normal, as
    // normalizing it would divide by zero.
    for (Vec3& n : normals_)
        if (glm::length(n) > 0) n = glm::normalize(n);
    ++version_;
}

void MeshFilter::describe(Describe<MeshFilter>& d) { d.field("mesh", &MeshFilter::mesh); }

}  // namespace lintas
