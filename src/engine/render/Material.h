#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/BlendMode.h"
#include "engine/render/Texture.h"

namespace engine {

/// A shader name plus named properties (colours, 4-vectors, floats, textures). Copying a
/// material copies its properties; textures stay shared.
///
/// The toon shader of the SDL backend reads "_BaseColor", "_BaseMap", "_TexAtten",
/// "_RampOffset", "_RampSmoothness" and "_uvOffset", or "_uvColorOffset" in its place where a
/// material has both; other names are kept for game code.
class Material {
  public:
    explicit Material(std::string shader = "Toon", std::string name = {});

    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader);
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    BlendMode blend() const { return blend_; }
    void SetBlend(BlendMode mode);
    /// Draw both sides of each triangle (thin things: leaves, flags, planes seen from below).
    bool doubleSided() const { return doubleSided_; }
    void SetDoubleSided(bool on);

    void SetColor(std::string_view name, glm::vec4 value);
    void SetVector(std::string_view name, glm::vec4 value);
    void SetFloat(std::string_view name, float value);
    void SetTexture(std::string_view name, TextureRef texture);

    /// The property's value; `fallback` when it is missing or of another kind.
    glm::vec4 GetColor(std::string_view name, glm::vec4 fallback = glm::vec4(0.0f)) const;
    glm::vec4 GetVector(std::string_view name, glm::vec4 fallback = glm::vec4(0.0f)) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    TextureRef GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    /// "_BaseColor", the colour most game code means.
    glm::vec4 color() const { return GetColor("_BaseColor", glm::vec4(1.0f)); }
    void SetColor(glm::vec4 value) { SetColor("_BaseColor", value); }

    /// Changes with every edit and differs between any two materials, so a renderer can cache
    /// what it derives from the properties under (address, version).
    std::uint64_t version() const { return version_; }

    Material(const Material& other);
    Material& operator=(const Material& other);

  private:
    enum class Kind : std::uint8_t { Color, Vector, Float, Texture };
    struct Property {
        std::string name;
        Kind kind;
        glm::vec4 value{0.0f};
        TextureRef texture;
    };
    Property& Slot(std::string_view name, Kind kind);
    const Property* Find(std::string_view name) const;

    std::string shader_;
    std::string name_;
    BlendMode blend_ = BlendMode::Opaque;
    bool doubleSided_ = false;
    std::vector<Property> properties_;
    std::uint64_t version_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
