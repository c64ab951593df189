/*
 * Runs the end of a level, from showing the reward to asking for the next level. Opening resets
 * the per-level state, fills in the texts and starts the multiplier slider; a press then fixes the
 * reward and starts one chain of routines: burst, flight of the coins to the counter, roll of the
 * counter, next level. Two flags guard that chain: one lets a single collection start per opening,
 * the other a single roll. Because the routines span many frames, they hold nodes through handles
 * and look components up again after a wait. Missing scene parts are skipped, so the chain still
 * reaches its end.
 */
#include "menus/EndLevelMenu.h"

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Damping.h"
#include "engine/math/Rounding.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticles.h"
#include "flow/GameManager.h"
#include "flow/HelperMethods.h"
#include "menus/EndLevelMenuButton.h"
#include "menus/ExtraCoinsSlider.h"
#include "menus/GameMenuManager.h"
#include "save/GameValues.h"

namespace {

constexpr float kBackdropAlpha = 0.85f;
// At 60 frames per second ten frames last about 0.17 s, which at speed 100 is roughly 17 s of
// effect time.
constexpr int kConfettiWarmUpFrames = 10;
constexpr float kConfettiWarmUpSpeed = 100.0f;
constexpr float kNoAdButtonDelay = 3.0f;
constexpr float kNoAdButtonGrowSeconds = 0.67f;
constexpr float kBurstSeconds = 0.5f;
constexpr float kCoinFlightSeconds = 0.67f;
// Measured in the particles' own units, after the canvas and particle scales are divided out.
constexpr float kCoinArrivalDistance = 0.5f;
// However the burst looks, the counter rolls and the game moves on after this long.
constexpr float kCoinFlightLimitSeconds = 3.0f;
constexpr float kRollSeconds = 1.5f;
const glm::vec4 kIconLit{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kIconDimmed{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};

}  // namespace

void EndLevelMenu::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void EndLevelMenu::Start() {
    // Closing hides the confetti node too; the warm-up switches it on again by itself.
    OpenEndLevelMenu(false, 0);
    StartRoutine(InitConfettiPS());
}

engine::Node* EndLevelMenu::Part(const char* path) const {
    return node()->Find(path);
}

std::string EndLevelMenu::TextAt(const char* path) const {
    engine::Node* n = Part(path);
    const auto* text = n ? n->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

bool EndLevelMenu::isOpen() const {
    const engine::Node* panel = Part("EndLevelMenu");
    // Asks for the state in the hierarchy, so a panel under an inactive parent counts as closed.
    return panel && panel->activeInHierarchy();
}

std::string EndLevelMenu::earnedText() const {
    return TextAt("EndLevelMenu/BottomContainer/TextContainer/Value");
}
std::string EndLevelMenu::extraCoinsText() const {
    return TextAt("EndLevelMenu/BottomContainer/ExtraCoins/ExtraCoinsButton/TextContainer/Value");
}
std::string EndLevelMenu::noExtraCoinsText() const {
    return TextAt(
        "EndLevelMenu/BottomContainer/NoExtraCoinsContainer/NoExtraCoinsButton/TextContainer/"
        "Value");
}

ExtraCoinsSlider* EndLevelMenu::slider() const {
    engine::Node* shadow = Part("EndLevelMenu/BottomContainer/ExtraCoinSliderShadow");
    return shadow ? shadow->GetComponentInChildren<ExtraCoinsSlider>(true) : nullptr;
}

engine::Routine EndLevelMenu::InitConfettiPS() {
    engine::Handle<engine::Node> confetti = Part("Confetti");
    auto effect = [&confetti]() -> engine::ParticleSystem* {
        engine::Node* n = confetti.get();
        return n ? n->GetComponent<engine::ParticleSystem>() : nullptr;
    };
    // Run the effect fast for a few hidden frames so the first real showing starts full.
    if (engine::Node* n = confetti.get()) n->SetActive(true);
    if (engine::ParticleSystem* ps = effect()) {
        ps->emission.enabled = false;
        ps->main.simulationSpeed = kConfettiWarmUpSpeed;
    }
    for (int i = 0; i < kConfettiWarmUpFrames; ++i) {
        // Closing the menu during the warm-up hides this node, so it is switched on again each
        // frame.
        if (engine::Node* n = confetti.get()) n->SetActive(true);
        co_await engine::NextFrame{};
    }
    if (engine::ParticleSystem* ps = effect()) {
        ps->main.simulationSpeed = 1.0f;
        ps->emission.enabled = true;
    }
    // The menu may have opened meanwhile; its confetti stays.
    if (engine::Node* n = confetti.get()) n->SetActive(isOpen());
}

// Switches three child parts on or off and leaves the component's own node alone. The parts go on
// first, before their effects and routines are started.
void EndLevelMenu::OpenEndLevelMenu(bool open, std::int32_t packagesDelivered) {
    for (const char* part : {"EndLevelMenu", "Confetti", "Background"}) {
        if (engine::Node* n = Part(part)) n->SetActive(open);
    }
    // Closing only hides: the reward and both flags keep their values until the next opening.
    if (!open) return;
    // Every opening throws a fresh handful, whatever was still falling from the last one.
    if (engine::Node* n = Part("Confetti"))
        if (auto* ps = n->GetComponent<engine::ParticleSystem>()) {
            ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
            ps->Play(true);
        }
    // Without this reset the next level could not be collected: presses would be ignored, and a
    // roll would return before reaching the call for the next level.
    collecting_ = false;
    rolling_ = false;
    // Computed afresh from the packages, which also drops a multiplier applied last time: three
    // packages give 30.
    rewardValue = kCoinsPerPackage * packagesDelivered;
    engine::Node* scripts = runtimeScripts.get();
    HelperMethods* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    engine::Node* background = Part("Background");
    auto* backdrop = background ? background->GetComponent<engine::Image>() : nullptr;
    if (helpers && backdrop) helpers->FadeInMenuBackground(backdrop, kBackdropAlpha);
    UpdatePackagesDelivered(packagesDelivered);
    if (ExtraCoinsSlider* s = slider()) {
        // The slider gets the plain reward, since it does the multiplying for its button's text
        // itself.
        s->currentReward = rewardValue;
        s->StartSlider(true);
    }
    StartRoutine(DelayShowNoAdButton());
    // The previous collection left the buttons disabled, so each opening has to enable them again.
    ActivateCoinButtons(true);
}

// For three packages the earned text reads "+30" and the plain button "30". The extra-coins button
// is absent here because the slider rewrites its text as the pointer moves.
void EndLevelMenu::UpdatePackagesDelivered(std::int32_t packagesDelivered) {
    const std::string coins = std::to_string(kCoinsPerPackage * packagesDelivered);
    if (engine::Node* n = Part("EndLevelMenu/BottomContainer/TextContainer/Value"))
        if (auto* text = n->GetComponent<engine::Text>()) text->SetText("+" + coins);
    if (engine::Node* n = Part("EndLevelMenu/BottomContainer/NoExtraCoinsContainer/"
                               "NoExtraCoinsButton/TextContainer/Value"))
        if (auto* text = n->GetComponent<engine::Text>()) text->SetText(coins);
}

// Hides the plain button by scaling it to zero, waits, then grows it linearly. At 60 frames per
// second a step is about 0.025, so full size takes some 41 frames.
engine::Routine EndLevelMenu::DelayShowNoAdButton() {
    engine::Handle<engine::Node> button =
        Part("EndLevelMenu/BottomContainer/NoExtraCoinsContainer/NoExtraCoinsButton");
    if (engine::Node* b = button.get()) b->SetLocalScale(glm::vec3(0.0f));
    co_await engine::Seconds{kNoAdButtonDelay};
    float s = 0.0f;
    while (true) {
        engine::Node* b = button.get();
        if (!b) co_return;
        // Tested before the step, so the routine ends one frame after full size was set. The exact
        // comparison works because MoveTowards lands on its target instead of passing it.
        const bool grown = s == 1.0f;
        s = engine::math::MoveTowards(s, 1.0f, engine::Time::deltaTime() / kNoAdButtonGrowSeconds);
        b->SetLocalScale({s, s, 1.0f});
        if (grown) co_return;
        co_await engine::NextFrame{};
    }
}

void EndLevelMenu::ActivateCoinButtons(bool activate) {
    const char* buttons[] = {
        "EndLevelMenu/BottomContainer/ExtraCoins/ExtraCoinsButton",
        "EndLevelMenu/BottomContainer/NoExtraCoinsContainer/NoExtraCoinsButton"};
    for (const char* path : buttons) {
        engine::Node* n = Part(path);
        if (auto* b = n ? n->GetComponent<engine::Button>() : nullptr) b->SetInteractable(activate);
    }
    if (engine::Node* icon =
            Part("EndLevelMenu/BottomContainer/ExtraCoins/ExtraCoinsButton/TextContainer/Icon"))
        if (auto* image = icon->GetComponent<engine::Image>())
            image->SetColor(activate ? kIconLit : kIconDimmed);
}

void EndLevelMenu::EndLevelButtonPress(const std::string& buttonType, EndLevelMenuButton* button) {
    if (buttonType != "ExtraCoins" && buttonType != "NoExtraCoins") return;
    // The buttons go dead as the collection starts; a press that still gets here (two in one
    // frame, or from code) must not pay twice.
    if (collecting_) {
        engine::Debug::Log("EndLevelMenu: the reward is already being collected; press ignored");
        return;
    }
    // Without a button the last stored position stays, and the burst starts there.
    if (button) {
        const glm::vec3 p = button->node()->position();
        lastButtonPressPos = {p.x, p.y};
    }
    // The multiplier is applied before the routine starts, because the roll later pays whatever
    // rewardValue holds. Thirty coins at x4 become 120.
    if (buttonType == "ExtraCoins") RewardExtraCoins();
    collecting_ = true;
    StartRoutine(GoToNextLevelCoroutine());
}

void EndLevelMenu::RewardExtraCoins() {
    const ExtraCoinsSlider* s = slider();
    // Uses the multiplier from the slider's last step, not a new measurement; with no slider the
    // reward stays plain.
    rewardValue *= s ? s->lastMultipler : 1;
}

void EndLevelMenu::GoToNextLevel() {
    if (collecting_) return;
    collecting_ = true;
    StartRoutine(GoToNextLevelCoroutine());
}

// Plays the feedback, lets the burst spread, then steers its particles to the counter's coin icon
// by hand. The first coin to arrive starts the roll; if none does, the last line starts it.
engine::Routine EndLevelMenu::GoToNextLevelCoroutine() {
    engine::Node* scripts = runtimeScripts.get();
    engine::Handle<HelperMethods> helpers =
        scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    if (HelperMethods* h = helpers.get()) {
        const HelperMethods::AudioVibControllers av = h->GetAudioVibControllers();
        if (av.vibrationManager) av.vibrationManager->VibrateSoft();
        if (av.audioManager) av.audioManager->PlayCoinsEarned();
    }
    ActivateCoinButtons(false);

    engine::Handle<engine::Node> burstNode =
        Part("EndLevelMenu/BottomContainer/CollectCoinsParticles");
    auto burst = [&burstNode]() -> engine::ParticleSystem* {
        engine::Node* n = burstNode.get();
        return n ? n->GetComponent<engine::ParticleSystem>() : nullptr;
    };
    if (engine::Node* n = burstNode.get())
        n->SetPosition({lastButtonPressPos.x, lastButtonPressPos.y, 0.0f});
    if (engine::ParticleSystem* ps = burst()) ps->Play();
    // For this half second the particle system moves the coins itself; the steering below takes
    // over from where they have spread to.
    co_await engine::Seconds{kBurstSeconds};

    GameMenuManager* menus = helpers ? helpers->GetGameMenuManager() : nullptr;
    engine::Node* banner = menus ? menus->gameTopBanner.get() : nullptr;
    engine::Handle<engine::Node> icon = banner ? banner->Find("Coins/Icon_Coin") : nullptr;
    engine::ParticleSystem* ps = burst();
    bool rollStarted = false;
    // Many coins arrive but one roll is wanted, so repeated calls do nothing. The icon's parent is
    // passed on because the roll looks there for the animator and the "Text" child.
    auto startRoll = [&] {
        if (rollStarted) return;
        rollStarted = true;
        engine::Node* i = icon.get();
        StartRoutine(RollCoinsToNewScore(i ? i->parent() : nullptr));
    };
    // A valid icon implies that menus was found, and a valid ps that the burst node exists, so
    // both are used below without further checks.
    if (ps && icon) {
        engine::Node* b = burstNode.get();
        const auto* canvas = menus->GetComponent<engine::Canvas>();
        const auto* uiParticles = b->GetComponent<engine::UiParticles>();
        const float units =
            (canvas ? canvas->scaleFactor() : 1.0f) * (uiParticles ? uiParticles->scale : 1.0f);
        // Brings the icon into the particles' space. With a canvas scale of 2 and a particle scale
        // of 5, a local offset of 300 becomes 30, and the speed about 45 units per second.
        const glm::vec3 target = b->InverseTransformPoint(icon->position()) / units;
        const float speed = glm::length(glm::vec2(target)) / kCoinFlightSeconds;
        // Stops the particles' own motion and ageing so that only the loop below moves them.
        ps->main.simulationSpeed = 0.0f;
        // One buffer for the whole flight.
        std::vector<engine::Particle> particles(static_cast<std::size_t>(ps->particleCount()));
        int count = ps->GetParticles(particles);
        float flown = 0.0f;
        while (count > 0 && flown < kCoinFlightLimitSeconds) {
            // The node may have gone during the frame's wait, so the system is fetched again
            // before use.
            ps = burst();
            if (!ps) break;
            count = ps->GetParticles(particles);
            const float step = speed * engine::Time::deltaTime();
            for (int k = 0; k < count; ++k) {
                engine::Particle& p = particles[static_cast<std::size_t>(k)];
                // Compares x and y only, so a difference in depth cannot keep a coin from
                // arriving.
                if (glm::length(glm::vec2(p.position - target)) < kCoinArrivalDistance) {
                    // A negative lifetime marks the coin as expired; the loop ends once no
                    // particles are left.
                    p.remainingLifetime = -1.0f;
                    startRoll();
                }
                p.position = engine::math::MoveTowards(p.position, target, step);
            }
            // The buffer keeps its first size, so only the entries filled this frame are written
            // back.
            ps->SetParticles(std::span<const engine::Particle>(particles.data(),
                                                               static_cast<std::size_t>(count)));
            flown += engine::Time::deltaTime();
            co_await engine::NextFrame{};
        }
        if (engine::ParticleSystem* done = burst()) {
            if (flown >= kCoinFlightLimitSeconds) done->Clear();
            // The speed has to be restored on both ways out of the loop, or the next burst would
            // stand still.
            done->main.simulationSpeed = 1.0f;
        }
    }
    // A burst that showed no coin (or lost them) still pays: the counter rolls all the same.
    startRoll();
}

// Pays the reward, then counts the display up to the new total and asks the game manager for the
// next level.
engine::Routine EndLevelMenu::RollCoinsToNewScore(engine::Handle<engine::Node> coinsXform) {
    if (rolling_) co_return;
    rolling_ = true;
    if (engine::Node* coins = coinsXform.get()) {
        if (auto* animator = coins->GetComponent<engine::Animator>()) {
            animator->SetSpeed(2.0f);
            animator->Play("Idle", 0.0f);
        }
    }
    // Without game values both ends are 0, so the loop moves on at its first pass and nothing is
    // paid.
    GameValues* values = GameValues::instance;
    const float start = values ? static_cast<float>(values->playerCoins) : 0.0f;
    // The full reward is credited before the counter moves; the roll is display only. The old
    // amount has to be read first, as the starting number.
    if (values) values->playerCoins += rewardValue;
    const float total = values ? static_cast<float>(values->playerCoins) : 0.0f;
    // Spreads any reward over the same time: 30 coins roll at 20 per second, 120 at 80.
    const float rollSpeed = static_cast<float>(rewardValue) / kRollSeconds;
    float running = start;
    float shown = start;
    while (true) {
        // Compares the rounded number, so the roll can end up to half a coin early: for a total of
        // 230, 229.6 already shows 230. The final text has then been up since the previous frame.
        // A reward of 0 passes at once.
        if (shown == total) {
            engine::Node* scripts = runtimeScripts.get();
            if (auto* game = scripts ? scripts->GetComponent<GameManager>() : nullptr)
                game->GoToNextLevel(true);
            co_return;
        }
        running = engine::math::MoveTowards(running, total, rollSpeed * engine::Time::deltaTime());
        shown = engine::math::RoundHalfEven(running);
        // If the counter is gone, only the text is skipped; the count runs on and still leads to
        // the next level.
        engine::Node* coins = coinsXform.get();
        engine::Node* label = coins ? coins->FindChild("Text") : nullptr;
        if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr)
            text->SetText(std::to_string(static_cast<long long>(shown)));
        co_await engine::NextFrame{};
    }
}
