#include "engine/render/Material.h"

namespace engine {

Material::Material(std::string shader, std::string name)
    : shader_(std::move(shader)), name_(std::move(name)) {}

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    ++version_;
}

void Material::SetBlend(BlendMode mode) {
    blend_ = mode;
    ++version_;
}

void Material::SetDoubleSided(bool on) {
    doubleSided_ = on;
    ++version_;
}

Material::Property& Material::Slot(std::string_view name, Kind kind) {
    ++version_;
    for (auto& p : properties_) {
        if (p.name == name) {
            // A name holds one kind at a time; writing another kind replaces it.
            if (p.kind != kind) p = Property{p.name, kind, glm::vec4(0.0f), nullptr};
            return p;
        }
    }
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
