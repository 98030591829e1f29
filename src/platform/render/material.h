#pragma once
// How a surface looks: a shader by name and named properties for it — textures ("_MainTex",
// "_EmissionMap"), colours ("_Color", "_EmissionColor"), 4-vectors ("_EmissionMapScaleOffset") and
// floats. Materials are shared: every renderer that names one draws with the same object, so a
// livery put on it shows on all of them, in every scene, for the engine's life.
//
// A material file, content/materials/NAME.json (a field may also give the inner object inline):
//   { "format": 1,
//     "material": { "shader": "Standard",
//                   "textures": {"_MainTex": "Livery/Livery-0"},
//                   "colors": {"_Color": [1, 1, 1, 1], "_EmissionColor": "#ff8000"},
//                   "vectors": {"_EmissionMapScaleOffset": [1, 1, 0, 0]},
//                   "floats": {"_Glossiness": 0.5} } }

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/reflect/named_fields.h"
#include "platform/render/texture.h"

namespace lintas {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    static MaterialPtr create(std::string name, std::string shader = "Standard");
    // The content's materials/NAME.json, loaded once per engine; nullptr (and a warning) when none.
    static MaterialPtr resource(const std::string& name);
    // A material read from the inner object of a material file; throws ContentError when bad.
    static MaterialPtr fromJson(const std::string& name, const nlohmann::json& j);
    MaterialPtr copy() const;                                  // same shader and properties, "NAME (Instance)"

    const std::string& name() const { return name_; }
    const std::string& shader() const { return shader_; }      // a shader's identity is its name

    // Named properties; reading one that is not set gives none, transparent black, zero or 0.
    TexturePtr texture(std::string_view property) const;
    void setTexture(std::string_view property, TexturePtr texture);
    Color color(std::string_view property) const;
    void setColor(std::string_view property, Color c);
    Vec4 vector(std::string_view property) const;
    void setVector(std::string_view property, Vec4 v);
    float getFloat(std::string_view property) const;
    void setFloat(std::string_view property, float v);
    bool hasProperty(std::string_view property) const;

    // The main texture "_MainTex" and the main colour "_Color" (white when not set).
    TexturePtr mainTexture() const { return texture("_MainTex"); }
    void setMainTexture(TexturePtr t) { setTexture("_MainTex", std::move(t)); }
    Color mainColor() const;
    void setMainColor(Color c) { setColor("_Color", c); }

    // For a drawing backend.
    const std::map<std::string, TexturePtr, std::less<>>& textures() const { return textures_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, Vec4, std::less<>>& vectors() const { return vectors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    std::uint64_t version() const { return version_; }         // moves on with every change

private:
    std::string name_;
    std::string shader_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vec4, std::less<>> vectors_;
    std::map<std::string, float, std::less<>> floats_;
    std::uint64_t version_ = 1;
};

// A field naming a material file ("vehicles/bus-body"), or giving one inline as an object.
inline constexpr ResourceNaming kMaterialNaming{"the name of a material in materials/ or a material object", "material",
                                                 "materials/", "Material"};
template <>
struct FieldCodec<MaterialPtr> : ResourceCodec<Material, kMaterialNaming> {};

}  // namespace lintas
