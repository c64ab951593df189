#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine::test {

/// A scene with an overlay canvas (and an event system on it) at a given screen size.
struct UiTestScene {
    explicit UiTestScene(int width = 1080, int height = 1920) {
        Screen::Reset();
        Screen::SetSize(width, height);
        Input::Reset();
        canvasNode = scene.CreateNode("OverlayCanvas");
        RectTransform::Ensure(canvasNode);
        canvas = canvasNode->AddComponent<Canvas>();
        events = canvasNode->AddComponent<EventSystem>();
    }
    ~UiTestScene() {
        Input::Reset();
        Screen::Reset();
    }

    /// A UI node under parent (the canvas when null) with its rectangle set.
    Node* Rect(const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
               glm::vec2 pos, glm::vec2 size, Node* parent = nullptr) {
        Node* n = scene.CreateNode(name, parent ? parent : canvasNode);
        n->AddComponent<RectTransform>()->Set(anchorMin, anchorMax, pivot, pos, size);
        return n;
    }
    /// A centred square image.
    Image* ImageAt(const std::string& name, glm::vec2 pos, float size, Node* parent = nullptr) {
        Node* n = Rect(name, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), pos,
                       glm::vec2(size), parent);
        return n->AddComponent<Image>();
    }

    void Touch(int finger, glm::vec2 pos, TouchPhase phase) {
        engine::Touch t;
        t.fingerId = finger;
        t.position = pos;
        t.phase = phase;
        Input::SetTouches({t});
    }
    void Frame() { scene.RunFrame(1.0f / 60.0f); }

    Scene scene;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace engine::test
