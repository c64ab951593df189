/*
 * Passes a button's type string to the message menu found under "OverlayCanvas".
 */
#include "menus/MessageMenuButton.h"

#include "engine/core/Scene.h"
#include "menus/MessageMenuManager.h"

void MessageMenuButton::Awake() {
    Find();
}

void MessageMenuButton::Find() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    engine::Node* overlay = scene()->FindRoot("OverlayCanvas");
    messageMenuManager = overlay ? overlay->GetComponentInChildren<MessageMenuManager>() : nullptr;
}

void MessageMenuButton::MessageMenuPress(const std::string& buttonType) {
    // Searches again if the handle is empty, for instance because Awake found no menu; if there is
    // still none, the press is dropped.
    if (!messageMenuManager) Find();
    if (MessageMenuManager* m = messageMenuManager.get()) m->MessageMenuPress(buttonType);
}
