#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

/// Puts the hat the player chose (GameValues::playerHat) on a character model: once the saved
/// game has been read, and again whenever the skins menu asks. The hat is the only child of
/// hatContainer.
class PlayerHatHandler : public engine::Component {
  public:
    /// The node on the character's head under which the hat hangs.
    engine::Handle<engine::Node> hatContainer;
    engine::TemplateRef topHat;
    engine::TemplateRef coonSkin;
    engine::TemplateRef headphonesRedBlack;
    engine::TemplateRef crown01;
    engine::TemplateRef headBag;
    engine::TemplateRef voodooMask;
    engine::TemplateRef weldersMask;

    void Start() override;

    /// Replaces whatever hangs under hatContainer with the hat of GameValues::playerHat (or
    /// nothing, bare-headed, for none or a hat without a template).
    void PlacePlayerHat();

    /// The hat worn now: the child of hatContainer that is not on its way out, or nullptr.
    engine::Node* wornHat() const;

  private:
    engine::TemplateRef GetHatPrefab() const;
    engine::Routine LoadInitHat();
};
