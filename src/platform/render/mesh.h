#pragma once
// Triangle meshes and the component that holds one on a scene object. Meshes are shared: a mesh
// holder points at one, and swapping the pointer is how a flip-book animation changes frames.
//
// In a scene file a mesh is a shape by name, a shape with its measures, or the data itself:
//   "mesh": "box"        ("box", "plane", "quad" or "cylinder", at their default measures)
//   "mesh": {"shape": "box", "size": [2, 1, 4]}
//   "mesh": {"shape": "cylinder", "radius": 0.4, "height": 0.3, "segments": 16}
//   "mesh": {"shape": "plane", "size": [10, 10], "divisions": 10}
//   "mesh": {"vertices": [[0,0,0], [1,0,0], [0,1,0]], "indices": [0, 1, 2]}  (normals, uvs, uv2s optional)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/bounds.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

class Mesh {
public:
    static MeshPtr create(std::string name);                        // empty
    static MeshPtr box(Vec3 size = {1, 1, 1});                       // centred, 24 vertices, normals out
    static MeshPtr plane(Vec2 size = {10, 10}, int divisions = 10);  // in x-z, facing up, centred
    static MeshPtr quad(Vec2 size = {1, 1});                         // in x-y, facing -z, centred
    static MeshPtr cylinder(float radius = 0.5f, float height = 2, int segments = 24);  // about y, centred
    // A mesh read from the forms above; throws ContentError when bad.
    static MeshPtr fromJson(const nlohmann::json& j);

    const std::string& name() const { return name_; }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Vec2>& uv2s() const { return uv2s_; }             // a second set (liveries); may be empty
    const std::vector<std::uint32_t>& indices() const { return indices_; }  // three a triangle
    std::size_t triangleCount() const { return indices_.size() / 3; }
    const Bounds& bounds() const { return bounds_; }                     // of the vertices, local
    std::uint64_t version() const { return version_; }                   // moves on with every change

    // Replaces the data. Normals and uvs may be empty (normals are then computed from the
    // triangles); indices past the vertices make the whole call a no-op that returns false.
    bool set(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, std::vector<Vec3> normals = {},
             std::vector<Vec2> uvs = {});
    // A second set of uvs, one a vertex, or none; set() clears it. False, and nothing changes, on a count mismatch.
    bool setUv2s(std::vector<Vec2> uv2s);
    void recalculateNormals();

private:
    std::string name_;
    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uvs_, uv2s_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

template <>
struct FieldCodec<MeshPtr> {
    static constexpr FieldKind kind = FieldKind::Other;
    // Meshes are made while their file is read, off the frame.
    static MeshPtr prepare(const nlohmann::json& j, const std::vector<std::string>& contentRoots);
    static void load(const nlohmann::json& j, MeshPtr& v, ContentContext& ctx);
    static void copy(const MeshPtr& a, MeshPtr& b, const RefRemap&) { b = a; }
    static Value get(const MeshPtr& v) { return Value(v ? v->name() : std::string("none")); }
    static bool set(MeshPtr&, const Value&) { return false; }
};

// The mesh a renderer on the same object draws.
class MeshFilter : public Component {
public:
    MeshPtr mesh;

    static void describe(Describe<MeshFilter>& d);
};

}  // namespace lintas
