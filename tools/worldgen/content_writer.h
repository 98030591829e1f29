#pragma once
// Building scene and template files: objects, transforms, meshes, and writing a file so that a
// reader never sees half of it.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "world_layout.h"

namespace lintas::worldgen {

using Json = nlohmann::ordered_json;

double round2(double v);  // centimetres: short files, and the same text for the same world
Json vec(const P3& p);
Json vec(double x, double y, double z);
Json color(double r, double g, double b, double a = 1);

Json object(const std::string& name);
Json& place(Json& object, const P3& position, double yaw = 0);
Json templateUse(const std::string& name, const std::string& templ, const P3& position, double yaw = 0);
Json box(const std::string& name, const P3& position, const P3& size, const Json& rgba, bool solid);
Json material(const Json& rgba, const std::string& texture = "", double tileU = 1, double tileV = 1);
Json meshRenderer(const Json& material);
Json boxCollider(const P3& size, const P3& centre, bool trigger);

// A flat ribbon along `points` (world positions), `width` wide, `lift` above them, with its
// vertices relative to `origin`; v runs along it in metres / `texMetres`.
Json ribbonMesh(const std::vector<P3>& points, double width, double lift, const P3& origin, double texMetres);
// Short dashes down the middle of the same line.
Json dashMesh(const std::vector<P3>& points, double width, double lift, const P3& origin, double dash, double gap);

Json sceneFile(const std::string& name, Json objects);
Json templateFile(Json object);

// Writes beside the target and renames over it; false and `error` when it cannot.
bool writeText(const std::string& path, const std::string& text, std::string& error);
bool writeJson(const std::string& path, const Json& json, std::string& error);

}  // namespace lintas::worldgen
