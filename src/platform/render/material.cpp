/*
 * Builds materials from JSON and holds their properties in four maps, one for each kind of value.
 * fromJson() fills a new material through the same setters that running code uses, so each
 * property read also moves the version on. A material file is read by the render system, which
 * resource() asks by name, while copy() makes a separate material whose later changes do not reach
 * the first.
 */
#include "platform/render/material.h"

#include "platform/render/render_system.h"

namespace lintas {
namespace {

template <typename M>
auto lookup(const M& map, std::string_view key, typename M::mapped_type fallback) {
    // The maps compare with std::less<>, so a string_view is looked up without making a string of
    // it.
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

template <typename M, typename V>
void store(M& map, std::string_view key, V value) {
    auto it = map.find(key);
    if (it == map.end()) map.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
}

const nlohmann::json& section(const nlohmann::json& j, const char* key) {
    // A missing section is as good as an empty one. The object is static because the function
    // returns a reference, which must outlive the call.
    static const nlohmann::json empty = nlohmann::json::object();
    if (!j.contains(key)) return empty;
    if (!j[key].is_object()) throw ContentError{std::string("'") + key + "' must be an object of named properties"};
    return j[key];
}

}  // namespace

MaterialPtr Material::create(std::string name, std::string shader) {
    auto m = std::make_shared<Material>();
    m->name_ = std::move(name);
    m->shader_ = std::move(shader);
    return m;
}

MaterialPtr Material::resource(const std::string& name) { return Engine::current().system<RenderSystem>().material(name); }

MaterialPtr Material::fromJson(const std::string& name, const nlohmann::json& j) {
    if (!j.is_object()) detail::badValue("a material object", j);
    // Unknown keys are refused, so that a misspelt "colour" is reported instead of leaving the
    // material quietly without its colours.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "shader" && it.key() != "name" && it.key() != "textures" && it.key() != "colors" &&
            it.key() != "vectors" && it.key() != "floats")
            throw ContentError{"a material has no '" + it.key() + "'"};
    std::string shader = "Standard";
    if (j.contains("shader")) {
        if (!j["shader"].is_string()) detail::badValue("a shader name", j["shader"]);
        shader = j["shader"].get<std::string>();
    }
    // A name inside the object wins over the one the caller gave, in the error messages below too.
    std::string ownName = name;
    if (j.contains("name")) {
        if (!j["name"].is_string()) detail::badValue("a name", j["name"]);
        ownName = j["name"].get<std::string>();
    }
    MaterialPtr m = create(ownName, shader);
    try {
        for (auto& [key, value] : section(j, "textures").items()) {
            // A null texture leaves the property unset, so hasProperty() stays false for it.
            if (value.is_null()) continue;
            if (!value.is_string()) detail::badValue("the path of a picture in textures/", value);
            TexturePtr t = Texture::resource(value.get<std::string>());
            if (!t) throw ContentError{"texture '" + key + "': no picture '" + value.get<std::string>() + "' in textures/"};
            m->setTexture(key, t);
        }
        for (auto& [key, value] : section(j, "colors").items()) m->setColor(key, detail::readColor(value));
        for (auto& [key, value] : section(j, "vectors").items()) m->setVector(key, detail::readVector(value, 4));
        for (auto& [key, value] : section(j, "floats").items()) m->setFloat(key, detail::readFloat(value));
    } catch (ContentError& e) {
        // The error is caught by reference, so the bare throw passes on the same object with the
        // material's name now in front of its message.
        e.message = "material '" + ownName + "': " + e.message;
        throw;
    }
    return m;
}

MaterialPtr Material::copy() const {
    // The maps are copied but the texture pointers in them are shared, so both materials draw with
    // the same pictures.
    auto m = std::make_shared<Material>(*this);
    m->name_ = name_ + " (Instance)";
    // Counting starts afresh, so a version tells states of one material apart, not one material
    // from another.
    m->version_ = 1;
    return m;
}

TexturePtr Material::texture(std::string_view p) const { return lookup(textures_, p, nullptr); }
Color Material::color(std::string_view p) const { return lookup(colors_, p, Color{0, 0, 0, 0}); }
Vec4 Material::vector(std::string_view p) const { return lookup(vectors_, p, Vec4(0)); }
float Material::getFloat(std::string_view p) const { return lookup(floats_, p, 0.0f); }
// Differs from color("_Color"), which gives transparent black when the property is not set.
Color Material::mainColor() const { return lookup(colors_, "_Color", Color{}); }

void Material::setTexture(std::string_view p, TexturePtr t) {
    store(textures_, p, std::move(t));
    // The version moves on even when the new value equals the old one, here and in the other
    // setters.
    ++version_;
}
void Material::setColor(std::string_view p, Color c) {
    store(colors_, p, c);
    ++version_;
}
void Material::setVector(std::string_view p, Vec4 v) {
    store(vectors_, p, v);
    ++version_;
}
void Material::setFloat(std::string_view p, float v) {
    store(floats_, p, v);
    ++version_;
}

bool Material::hasProperty(std::string_view p) const {
    // A texture set to nullptr still counts as a property, because its key stays in the map.
    return textures_.contains(p) || colors_.contains(p) || vectors_.contains(p) || floats_.contains(p);
}

}  // namespace lintas
