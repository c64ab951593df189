/*
 * Plays waiting notices one after another, each as a fade in, a hold and a fade out. Update starts
 * one routine per notice, and showing_ keeps it from starting another until that routine has
 * finished.
 */
#include "menus/NoticeToast.h"

#include <string>

#include "common/PlayerNotices.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Damping.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "menus/GameMenuManager.h"
#include "menus/LoadingScreenManager.h"

void NoticeToast::Update() {
    if (showing_ || PlayerNotices::Empty()) return;
    // A notice posted while the game loads waits for the board: over the loading picture it
    // would cover the title and be read by nobody.
    engine::Node* overlay = node()->parent();
    // Without a menu manager or loading screen there is nothing to wait for, and the notice starts
    // at once.
    const auto* menus = overlay ? overlay->GetComponent<GameMenuManager>() : nullptr;
    if (const LoadingScreenManager* loading = menus ? menus->loading() : nullptr;
        loading && loading->holdsTouches())
        return;
    StartRoutine(ShowNotice());
}

engine::Routine NoticeToast::ShowNotice() {
    const std::string notice = PlayerNotices::Take();
    auto* group = GetComponent<engine::UIGroup>();
    engine::Node* label = node()->FindChild("Text");
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    // With nowhere to draw it, the notice goes to the log, and showing_ stays false so the next
    // one is not held up.
    if (!group || !text) {
        engine::Debug::Log("Notice: " + notice);
        co_return;
    }
    showing_ = true;
    text->SetText(notice);
    engine::Debug::LogVerbose("Notice shown: " + notice);
    // Alpha per second: 0.25 s gives 4, about 0.067 a frame at 60 frames per second.
    const float speed = 1.0f / fadeSeconds;
    // The fade starts from the current alpha, so one left partway by an interrupted notice
    // continues from there.
    while (group->alpha() < 1.0f) {
        group->SetAlpha(
            engine::math::MoveTowards(group->alpha(), 1.0f, speed * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
    co_await engine::Seconds{holdSeconds};
    while (group->alpha() > 0.0f) {
        group->SetAlpha(
            engine::math::MoveTowards(group->alpha(), 0.0f, speed * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
    showing_ = false;
}
