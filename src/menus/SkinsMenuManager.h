#pragma once

#include "engine/core/Component.h"

/// The skins menu. The shop itself is still to come: for now opening it is only logged, so the
/// way in from the start menu can already be pressed and checked.
class SkinsMenuManager : public engine::Component {
  public:
    void OpenSkinsMenu(bool open);
    bool isOpen() const { return false; }
};
