#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

/// Shows the messages of PlayerNotices one at a time, briefly, over the game: a dark rounded
/// strip below the top banner with a line or two of text, once the loading screen has lifted.
/// It never catches a touch.
class NoticeToast : public engine::Component {
  public:
    /// Seconds a message stays fully shown, and each way of its fade.
    float holdSeconds = 3.5f;  // two lines, read at leisure
    float fadeSeconds = 0.25f;

    void Update() override;
    // A routine cut short by a deactivation must not leave the toast thinking it still shows.
    void OnDisable() override { showing_ = false; }
    bool showing() const { return showing_; }

  private:
    engine::Routine ShowNotice();
    bool showing_ = false;
};
