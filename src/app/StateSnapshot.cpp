/*
 * Gathers the state of a running game into one JSON object and writes it as indented text.
 * StateSnapshot first settles the deferred poses, then calls one helper per topic; the helpers
 * find their objects by root name, component type or global instance and only read them. Absent
 * objects become null, false, empty values or left-out keys, so a partly filled scene still gives
 * a snapshot. Keys come out in the order they are inserted, which keeps two snapshots comparable
 * line by line. The digest covers the whole node tree, for differences that the named sections do
 * not show.
 */
#include "app/StateSnapshot.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/AudioManager.h"
#include "camera/CameraManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Angles.h"
#include "engine/platform/HapticsRecorder.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "menus/EndLevelMenu.h"
#include "menus/ExtraCoinsSlider.h"
#include "menus/GameMenuManager.h"
#include "menus/GameTopBannerManager.h"
#include "menus/LevelCompletionBar.h"
#include "menus/LoadingScreenManager.h"
#include "menus/MessageMenuManager.h"
#include "menus/NoticeToast.h"
#include "menus/PauseMenuManager.h"
#include "menus/SkinsMenuManager.h"
#include "menus/StartLevelMenuManager.h"
#include "objects/GateController.h"
#include "objects/PackageController.h"
#include "player/PlayerController.h"
#include "player/PlayerHatHandler.h"
#include "player/PlayerPackageHandler.h"
#include "save/GameValues.h"

namespace {

using json = nlohmann::ordered_json;

// Collects matches root by root, in scene order. The pointers still belong to the scene, so use
// them at once and do not keep them.
template <class T>
std::vector<T*> AllComponents(const engine::Scene& scene) {
    std::vector<T*> out;
    for (const auto& root : scene.roots())
        for (T* c : root->template GetComponentsInChildren<T>(true))
            out.push_back(c);
    return out;
}

// Looks at the named root node itself, not below it. A missing root and a missing component both
// give null, so callers need a single check.
template <class T>
T* On(const engine::Scene& scene, const char* root) {
    engine::Node* n = scene.FindRoot(root);
    return n ? n->GetComponent<T>() : nullptr;
}

// A null root, a path that leads nowhere and a node without Text all give an empty string, so
// callers can pass a handle's get() unchecked. The output cannot tell these cases from a label
// that is really empty.
std::string TextOf(engine::Node* root, const char* path) {
    engine::Node* n = root ? root->Find(path) : nullptr;
    const auto* text = n ? n->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

// Gives null when there is no Level root or it has no Player child. Keys that come from a
// component are added only if the courier has that component, so a reader must be ready for them
// to be missing, not null.
json Player(const engine::Scene& scene) {
    engine::Node* level = scene.FindRoot("Level");
    engine::Node* player = level ? level->FindChild("Player") : nullptr;
    if (!player) return nullptr;
    const glm::vec3 p = player->position();
    // The JSON library reads a braced list as an object when each item is a pair starting with a
    // string, and as an array otherwise. That is why the outer braces make an object and {p.x,
    // p.y, p.z} makes a three-number array.
    json out = {{"position", {p.x, p.y, p.z}}};
    if (auto* pc = player->GetComponent<PlayerController>()) {
        out["color"] = static_cast<int>(pc->playerColor);
        out["underPlayerControl"] = pc->underPlayerControl;
        out["animatorState"] = pc->animatorState();
    }
    if (auto* pc = player->GetComponent<PlayerController>())
        out["moveDir"] = {pc->playerMoveDir.x, pc->playerMoveDir.y, pc->playerMoveDir.z};
    if (auto* packages = player->GetComponent<PlayerPackageHandler>()) {
        out["packagesHeld"] = packages->packagesHeld;
        out["packagesDelivered"] = packages->packagesDelivered;
        json heights = json::array();
        // Heights are local to the container and follow its child order, so they describe the
        // stack wherever the courier stands. Without a container the array stays empty.
        if (engine::Node* stack = packages->packageContainer.get())
            for (const auto& c : stack->children())
                heights.push_back(c->localPosition().y);
        out["packageHeights"] = heights;
    }
    return out;
}

// Null until a GameValues instance exists. Hats are written as their enum numbers, so renumbering
// PlayerHats changes this section; Hats() lists the same earned hats by name.
json Values() {
    const GameValues* v = GameValues::instance;
    if (!v) return nullptr;
    json hats = json::array();
    for (PlayerHats h : v->earnedPlayerHats)
        hats.push_back(static_cast<int>(h));
    return {{"gameDataRevision", v->gameDataRevision},
            {"soundDisabled", v->soundDisabled},
            {"vibrationDisabled", v->vibrationDisabled},
            {"noShowAds", v->noShowAds},
            {"startingAppRev", v->startingAppRev},
            {"savedLevelNumber", v->savedLevelNumber},
            {"levSecProgress", v->levSecProgress},
            {"playerCoins", v->playerCoins},
            {"tutorialEventSent", v->tutorialEventSent},
            {"playerHat", static_cast<int>(v->playerHat)},
            {"earnedPlayerHats", hats}};
}

// Null when the node lacks a CameraManager, even if "Main Camera" itself exists.
json Camera(const engine::Scene& scene) {
    engine::Node* n = scene.FindRoot("Main Camera");
    auto* camera = n ? n->GetComponent<CameraManager>() : nullptr;
    if (!camera) return nullptr;
    const glm::vec3 p = n->position();
    const glm::vec3 o = camera->camOffset;
    // followAllPositions false is the column mode: the camera keeps to its column's x.
    return {{"position", {p.x, p.y, p.z}},
            {"camOffset", {o.x, o.y, o.z}},
            {"followAllPositions", camera->followAllPositions}};
}

// Each menu's "shown" flag under its own name, as scripts have always read them, and what the
// player sees on it in a detail object beside it.
// The hats: each courier model's worn hat (the node under its hat container, null when
// bare-headed) and the hats owned, by name.
json Hats(const engine::Scene& scene) {
    json worn = json::object();
    for (PlayerHatHandler* h : AllComponents<PlayerHatHandler>(scene)) {
        engine::Node* hat = h->wornHat();
        // Both arms are made json so that the conditional has one type able to hold either a name
        // or null. The key is the courier's node name, so couriers need different names to get an
        // entry each.
        worn[h->node()->name()] = hat ? json(hat->name()) : json(nullptr);
    }
    json owned = json::array();
    if (const GameValues* v = GameValues::instance)
        for (PlayerHats hat : v->earnedPlayerHats)
            owned.push_back(PlayerHatsName(hat));
    return {{"worn", worn}, {"owned", owned}};
}

// The shop: open or not, which camera shows the world, and the coin label as the player reads
// it (mid-roll it trails the saved count).
json SkinsMenu(const engine::Scene& scene, const GameMenuManager& m, const SkinsMenuManager& shop) {
    // The loop does not stop at the first match: with several cameras active the last one found is
    // reported, and with none the value stays null.
    json camera = nullptr;
    for (engine::Camera* c : AllComponents<engine::Camera>(scene))
        if (c->isActiveAndEnabled()) camera = c->node()->name();
    const GameTopBannerManager* banner = m.banner();
    return {{"open", shop.isOpen()},
            {"camera", camera},
            {"coinLabel", TextOf(banner ? banner->coinsDisplay.get() : nullptr, "Text")}};
}

// The GameMenuManager is the way to every menu here, and each pointer it hands out may be null. A
// missing menu reads as false in the flags and gets no detail object, so a false flag alone does
// not tell a closed menu from an absent one.
json Menus(const engine::Scene& scene) {
    auto* m = On<GameMenuManager>(scene, "OverlayCanvas");
    if (!m) return nullptr;
    const StartLevelMenuManager* start = m->startMenu();
    const EndLevelMenu* end = m->endLevel();
    const PauseMenuManager* pause = m->pauseMenu();
    const SkinsMenuManager* skins = m->skinsMenu();
    const MessageMenuManager* message = m->messageMenu();
    const LoadingScreenManager* loading = m->loading();
    json out = {{"start", start && start->menuShowing},
                {"endLevel", end && end->isOpen()},
                {"pause", pause && pause->isOpen()},
                {"skins", skins && skins->isOpen()},
                {"message", message && message->isOpen()},
                {"loading", loading && loading->shown()},
                {"messageMenuMessage", message ? static_cast<int>(message->message()) : 0}};
    if (start) {
        const engine::Node* buttons = start->node()->FindChild("BottomRightButtons");
        out["startMenu"] = {{"alpha", start->alpha()},
                            {"bottomRightButtons", buttons && buttons->activeInHierarchy()}};
    }
    if (const GameTopBannerManager* banner = m->banner()) {
        // An empty handle counts as not shown.
        auto shown = [](const engine::Handle<engine::Node>& n) {
            return n.get() && n.get()->activeInHierarchy();
        };
        json b = {{"coins", shown(banner->coinsDisplay)},
                  {"coinsInFront", banner->coinsInFront()},
                  {"levelBar", shown(banner->levelCompletionBar)},
                  {"pause", shown(banner->pauseButton)}};
        b["coinText"] = TextOf(banner->coinsDisplay.get(), "Text");
        b["levelText"] = TextOf(banner->levelCompletionBar.get(), "FillArea/LevelText");
        // levelProgress and levelBarFull each depend on a different component of the bar, so
        // either key can be missing without the other.
        if (engine::Node* bar = banner->levelCompletionBar.get())
            if (auto* lcb = bar->GetComponent<LevelCompletionBar>())
                b["levelProgress"] = {lcb->displayProgress, lcb->actualProgress};
        if (engine::Node* bar = banner->levelCompletionBar.get())
            if (auto* slider = bar->GetComponent<engine::Slider>())
                b["levelBarFull"] = slider->maxValue();
        out["banner"] = b;
    }
    if (skins) out["skinsMenu"] = SkinsMenu(scene, *m, *skins);
    if (end) {
        json e = {{"collecting", end->collecting()},
                  {"rewardValue", end->rewardValue},
                  {"earnedText", end->earnedText()},
                  {"extraCoinsText", end->extraCoinsText()},
                  {"noExtraCoinsText", end->noExtraCoinsText()}};
        // Without a slider, both keys are left out of endLevelMenu.
        if (const ExtraCoinsSlider* slider = end->slider()) {
            e["multiplier"] = slider->lastMultipler;
            e["sliderActive"] = slider->sliderActive;
        }
        out["endLevelMenu"] = e;
    }
    if (loading)
        out["loadingScreen"] = {{"activeTransition", loading->activeTransition},
                                {"imagesAlpha", loading->imagesAlpha},
                                {"loadingAlpha", loading->loadingAlpha}};
    // The text is reported only while the toast is showing, so whatever its label holds at other
    // times cannot be taken for a current notice.
    if (engine::Node* toast = m->node()->FindChild("NoticeToast"))
        if (const auto* notice = toast->GetComponent<NoticeToast>())
            out["notice"] = {{"showing", notice->showing()},
                             {"text", notice->showing() ? TextOf(toast, "Text") : std::string()}};
    return out;
}

// Which level stands, and its tile lists: what tests of the level flow look at
// first.
void AddLevel(const engine::Scene& scene, const GameManager* game, json& out) {
    // The level's name is that of the first child under the root whose name begins with "Level";
    // siblings such as Player are passed over. It stays null if no child matches.
    json levelName = nullptr;
    if (engine::Node* level = scene.FindRoot("Level")) {
        for (const auto& c : level->children()) {
            if (c->name().starts_with("Level")) {
                levelName = c->name();
                break;
            }
        }
    }
    out["level"] = levelName;
    // One number per list, in list order: lists holding 12, 0 and 7 tiles give [12, 0, 7]. Without
    // a GameManager both count arrays are empty, not null.
    json walkable = json::array();
    if (game)
        for (const auto& list : game->walkableTiles)
            walkable.push_back(list.size());
    out["walkableTileCounts"] = walkable;
    json terrain = json::array();
    if (game)
        for (const auto& list : game->terrainTiles)
            terrain.push_back(list.size());
    out["terrainTileCounts"] = terrain;
}

// The board objects by name: each gate's wing angles (signed degrees) and each package's
// colour, wherever it is (on the board or on the courier's back).
json Board(const engine::Scene& scene) {
    json gates = json::object();
    json packages = json::object();
    engine::Node* level = scene.FindRoot("Level");
    // Both keys are present even without a level, so readers can look up gates and packages
    // without a null check.
    if (!level) return {{"gates", gates}, {"packages", packages}};
    for (GateController* g : level->GetComponentsInChildren<GateController>(true)) {
        json wings = json::array();
        // The order is fixed, so index 0 is GateDoor1 and index 1 is GateDoor2. A wing that is not
        // found gives 0 and keeps its place, which reads the same as a wing that has not turned.
        for (const char* wing : {"Meshes/GateDoor1", "Meshes/GateDoor2"}) {
            engine::Node* n = g->node()->Find(wing);
            wings.push_back(n ? engine::math::AngleDiff(0.0f, n->localEulerAngles().y) : 0.0f);
        }
        gates[g->node()->name()] = wings;
    }
    // Gates and packages are keyed by node name, so a later one with the same name replaces the
    // earlier entry.
    for (PackageController* p : level->GetComponentsInChildren<PackageController>(true))
        packages[p->node()->name()] = {{"color", static_cast<int>(p->interactiveColor)},
                                       {"pickedUp", p->packagePickedUp}};
    return {{"gates", gates}, {"packages", packages}};
}

// The two mixer volumes in dB and the music source: what the sound setting and the start-up
// fades have done, even when nothing could be heard.
json Audio(const engine::Scene& scene) {
    auto* audio = On<AudioManager>(scene, "AudioVibManagers");
    if (!audio || !audio->audioMixer) return nullptr;
    // These zeros are what the snapshot shows if GetFloat leaves its argument untouched, as its
    // result is not examined.
    float master = 0.0f, music = 0.0f;
    audio->audioMixer->GetFloat(AudioManager::kMasterVolume, master);
    audio->audioMixer->GetFloat(AudioManager::kMusicVolume, music);
    const engine::AudioSource* bgm = audio->bgm00.get();
    return {{"masterVolume", master},
            {"musicVolume", music},
            {"musicPlaying", bgm && bgm->isPlaying()},
            {"musicTime", bgm ? bgm->time() : 0.0f}};
}

// How many of each haptic preset the run played, where no device took them (headless runs and
// machines without rumble); null where a device plays them.
json HapticCounts() {
    // The pointer form of dynamic_cast gives null instead of throwing when the current haptics
    // object is of another type, and that null becomes the section's value.
    auto* recorder = dynamic_cast<const engine::HapticsRecorder*>(&engine::Haptics::current());
    if (!recorder) return nullptr;
    json counts = json::object();
    // Starting at zero makes unplayed presets visible in the output. The counting loop also relies
    // on it: get<int>() on a key that was never set would meet null and throw, so a preset that
    // can be played must be listed here.
    for (engine::HapticPreset p :
         {engine::HapticPreset::SelectionTick, engine::HapticPreset::SoftImpact,
          engine::HapticPreset::Warning, engine::HapticPreset::Success})
        counts[engine::HapticPresetName(p)] = 0;
    for (engine::HapticPreset p : recorder->played())
        counts[engine::HapticPresetName(p)] = counts[engine::HapticPresetName(p)].get<int>() + 1;
    return counts;
}

// One number for the whole scene: every node's name, active flag and exact world placement,
// depth first. Two runs that agree on it agree on every transform, bit for bit, which is how
// a change meant to be invisible (a cache, an index) is proven so.
struct SceneDigest {
    // The start value and the multiplier in Bytes both shape the result, so changing either makes
    // digests saved earlier useless for comparison.
    std::uint64_t hash = 1469598103934665603ull;
    std::uint64_t nodes = 0;

    // Mixes in one byte at a time, xor first and then multiply. The product wraps at 64 bits,
    // which is well defined for unsigned numbers, and the result depends on the order of the
    // bytes.
    void Bytes(const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ b[i]) * 1099511628211ull;
    }
    // Hashes the stored bits, not the numeric values: 0.0 and -0.0 compare equal but feed
    // different bytes, and so does a difference in the last bit. Rounding here would hide the
    // small drifts that the digest is there to show.
    void Floats(const float* f, std::size_t count) { Bytes(f, count * sizeof(float)); }
    // Takes the node before its children, and the children in their stored order, so moving a node
    // among its siblings also affects the hash. Inactive nodes are not skipped; their flag and
    // placement count like the others'.
    void Add(const engine::Node& n) {
        ++nodes;
        Bytes(n.name().data(), n.name().size());
        const unsigned char active = n.activeSelf() ? 1 : 0;
        Bytes(&active, 1);
        const glm::vec3 p = n.position();
        const glm::quat q = n.rotation();
        const glm::vec3 s = n.lossyScale();
        // Each call reads on from x as if it were a float array. This needs the vector's members
        // to lie side by side, and x to come first among the quaternion's four.
        Floats(&p.x, 3);
        Floats(&q.x, 4);
        Floats(&s.x, 3);
        for (const auto& c : n.children())
            Add(*c);
    }
};

json Digest(const engine::Scene& scene) {
    SceneDigest d;
    for (const auto& root : scene.roots())
        d.Add(*root);
    // Sixteen hex digits and the terminator need 17 characters. The hash is written as text
    // because many JSON readers keep numbers as doubles, which are exact only up to 2^53; the
    // padding keeps the width fixed, so 0xab becomes 00000000000000ab.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d.hash));
    return {{"nodes", d.nodes}, {"placement", hex}};
}

}  // namespace

std::string StateSnapshot(engine::Scene& scene) {
    // Every node where the frames put it, the deferred poses too.
    scene.PoseDeferred();
    // May be null: the level number and section are then null, and AddLevel, which gets the same
    // pointer, leaves its tile counts empty.
    const auto* game = On<GameManager>(scene, "RuntimeScripts");
    json out;
    out["time"] = engine::Time::timeAsDouble();
    out["levelNumber"] = game ? json(game->levelNumber) : json(nullptr);
    out["activeSection"] = game ? json(game->activeSection) : json(nullptr);
    out["player"] = Player(scene);
    out["gameValues"] = Values();
    out["menus"] = Menus(scene);
    out["camera"] = Camera(scene);
    out["hats"] = Hats(scene);
    AddLevel(scene, game, out);
    out["board"] = Board(scene);
    out["audio"] = Audio(scene);
    out["haptics"] = HapticCounts();
    out["sceneDigest"] = Digest(scene);
    // dump throws on a string that is not valid UTF-8, so the node names and label texts collected
    // above have to be valid.
    return out.dump(2) + "\n";
}

bool WriteStateSnapshot(engine::Scene& scene, const std::string& path) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    // A failed open skips building the snapshot, so the deferred poses are left alone too, and the
    // check below reports it.
    if (f) f << StateSnapshot(scene);
    if (!f) {
        std::fprintf(stderr, "parcelhop: cannot write the state to '%s'\n", path.c_str());
        return false;
    }
    return true;
}
