#include "engine/render/Material.h"

#include <atomic>

namespace engine {

namespace {

std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

Material::Material(std::string shader, std::string name)
    : shader_(std::move(shader)), name_(std::move(name)), version_(NextVersion()) {}

Material::Material(const Material& other)
    : shader_(other.shader_),
      name_(other.name_),
      blend_(other.blend_),
      doubleSided_(other.doubleSided_),
      properties_(other.properties_),
      version_(NextVersion()) {}

Material& Material::operator=(const Material& other) {
    if (this != &other) {
        shader_ = other.shader_;
        name_ = other.name_;
        blend_ = other.blend_;
        doubleSided_ = other.doubleSided_;
        properties_ = other.properties_;
        version_ = NextVersion();
    }
    return *this;
}

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    version_ = NextVersion();
}

void Material::SetBlend(BlendMode mode) {
    blend_ = mode;
    version_ = NextVersion();
}

void Material::SetDoubleSided(bool on) {
    doubleSided_ = on;
    version_ = NextVersion();
}

Material::Property& Material::Slot(std::string_view name, Kind kind) {
    version_ = NextVersion();
    for (auto& p : properties_) {
        if (p.name == name) {
            // A name holds one kind at a time; writing another kind replaces it.
            if (p.kind != kind) p = Property{p.name, kind, glm::vec4(0.0f), nullptr};
            return p;
        }
    }
    // Room for a texture, an offset, a colour and a factor at once: a material is set up
    // property by property, and regrowing from one slot moves every name set before.
    if (properties_.capacity() == 0) properties_.reserve(4);
    properties_.push_back(Property{std::string(name), kind, glm::vec4(0.0f), nullptr});
    return properties_.back();
}

const Material::Property* Material::Find(std::string_view name) const {
    for (const auto& p : properties_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void Material::SetColor(std::string_view name, glm::vec4 value) {
    Slot(name, Kind::Color).value = value;
}

void Material::SetVector(std::string_view name, glm::vec4 value) {
    Slot(name, Kind::Vector).value = value;
}

void Material::SetFloat(std::string_view name, float value) {
    Slot(name, Kind::Float).value = glm::vec4(value, 0.0f, 0.0f, 0.0f);
}

void Material::SetTexture(std::string_view name, TextureRef texture) {
    Slot(name, Kind::Texture).texture = std::move(texture);
}

// Colours and vectors are both four floats; reading one as the other is allowed, as game code
// sometimes stores a colour through SetVector.
glm::vec4 Material::GetColor(std::string_view name, glm::vec4 fallback) const {
    const Property* p = Find(name);
    return p && (p->kind == Kind::Color || p->kind == Kind::Vector) ? p->value : fallback;
}

glm::vec4 Material::GetVector(std::string_view name, glm::vec4 fallback) const {
    return GetColor(name, fallback);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const Property* p = Find(name);
    return p && p->kind == Kind::Float ? p->value.x : fallback;
}

TextureRef Material::GetTexture(std::string_view name) const {
    const Property* p = Find(name);
    return p && p->kind == Kind::Texture ? p->texture : nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    return Find(name) != nullptr;
}

}  // namespace engine
