/*
 * Plays the hat shop from start to finish in the full game: a save is written, the game loads it,
 * and buttons are clicked as a player would. A purchase gives the hat at the press, while the
 * coins and the save follow a frame later and the label rolls down over 1.5 s. The tests therefore
 * compare four views of the same state: live values, saved file, coin label and the hats on both
 * courier models. The last test measures the shop's layout on several screen sizes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "camera/CameraManager.h"
#include "common/ColorParser.h"
#include "engine/core/Debug.h"
#include "engine/input/Screen.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/GameTopBannerManager.h"
#include "menus/SkinsMenuButton.h"
#include "menus/SkinsMenuManager.h"
#include "player/PlayerHatHandler.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"
#include "support/GameScene.h"
#include "support/HeadlessRun.h"

using testing_support::GameScene;
using testing_support::TempDir;

namespace {

// Fills a GameValues in a throwaway scene and saves it through the game's own writer. The data
// path must be set first, because the save goes there.
void WriteSave(const std::filesystem::path& dir, std::int32_t coins,
               std::vector<PlayerHats> owned = {}, PlayerHats worn = PlayerHats::none) {
    engine::Application::SetPersistentDataPath(dir.string());
    engine::Scene scene;
    auto* v = scene.CreateNode("GameValues")->AddComponent<GameValues>();
    v->savedLevelNumber = 2;
    v->levSecProgress = 21;
    v->tutorialEventSent = true;
    v->playerCoins = coins;
    v->earnedPlayerHats = std::move(owned);
    v->playerHat = worn;
    LoadSaveGame::SaveGameData(*v);
}

// The whole game on level 2 with a save of our making, its start menu up.
struct Shop {
    TempDir dir;
    // Held by pointer so that the game can be built in the constructor body, after the save it
    // loads has been written.
    std::unique_ptr<GameScene> game;
    GameMenuManager* menus = nullptr;
    SkinsMenuManager* shop = nullptr;

    explicit Shop(std::int32_t coins, std::vector<PlayerHats> owned = {},
                  PlayerHats worn = PlayerHats::none) {
        WriteSave(dir.path(), coins, std::move(owned), worn);
        game = std::make_unique<GameScene>(dir.path());
        game->RunUntil(5.5);
        menus = game->On<GameMenuManager>("OverlayCanvas");
        shop = menus->skinsMenu();
    }
    void Frames(int n) { game->Frames(n); }
    // The first node of that name on screen, the shop's own first.
    engine::Node* Ui(const std::string& name) const {
        // Each root offers just its first match. If that one is inactive the search moves to the
        // next root, not to a later node of the same name.
        for (engine::Node* root :
             {menus->skinsMenuContainer.get(), game->scene.FindRoot("OverlayCanvas")}) {
            engine::Node* n = root->FindDescendant(name);
            if (n && n->activeInHierarchy()) return n;
        }
        return nullptr;
    }
    // A press as a finger makes it: the button's click, where the player can see it.
    void Press(const std::string& name) {
        engine::Node* n = Ui(name);
        // A failed assertion leaves this helper but not the calling test, which goes on without
        // the click.
        ASSERT_NE(n, nullptr) << name << " is not on screen";
        n->GetComponent<engine::Button>()->Click();
    }
    std::string CoinLabel() const {
        return menus->gameTopBanner->Find("Coins/Text")->GetComponent<engine::Text>()->text();
    }
    GameValues& values() const { return *GameValues::instance; }
    // Needs a loadable save, since the result is dereferenced unchecked. It shows what was
    // written, where values() shows the live state.
    GameData Saved() const { return *LoadSaveGame::LoadGameData(); }
    std::string SavedBytes() const {
        return testing_support::HeadlessRun::Slurp(LoadSaveGame::SaveFilePath());
    }
    engine::Camera* BoardCamera() const {
        return game->scene.FindRoot("Main Camera")->GetComponent<engine::Camera>();
    }
    engine::Camera* ShowroomCamera() const {
        return game->scene.FindRoot("AlternateScenes")
            ->Find("Skins/CameraContainer")
            ->GetComponentInChildren<engine::Camera>(true);
    }
    // The showroom courier's animator and the sway of its camera: made every frame only while
    // the shop is open.
    bool ShowroomPosedEveryFrame() const {
        auto* a = shop->playerPrefabs[1]->GetComponentInChildren<engine::Animator>(true);
        auto* sway = ShowroomCamera()->GetComponent<CameraManager>();
        // Checked on each call, so pose and camera sway must switch together; the result then
        // speaks for both.
        EXPECT_EQ(a->poseDeferred(), sway->swayDeferred());
        return !a->poseDeferred();
    }
    bool CoinsInFront() const { return menus->banner()->coinsInFront(); }
    // The hat each courier model wears: the board's first, then the showroom's.
    std::vector<std::string> Worn() const {
        std::vector<std::string> out;
        for (const auto& h : shop->playerPrefabs) {
            engine::Node* hat = h->GetComponent<PlayerHatHandler>()->wornHat();
            // An empty string stands for a bare head, so the list keeps one entry per courier.
            out.push_back(hat ? hat->name() : "");
        }
        return out;
    }
    // Counts what hangs in the hat container, which exposes an old hat left behind under a new
    // one.
    std::size_t HatNodes(std::size_t courier) const {
        auto* handler = shop->playerPrefabs[courier]->GetComponent<PlayerHatHandler>();
        return handler->hatContainer->childCount();
    }
    // Null while the card is not on screen, so callers that use the result need the shop open.
    engine::Node* Card(const std::string& hat) const { return Ui(hat); }
    glm::vec4 CardColor(const std::string& hat) const {
        return Card(hat)->FindChild("ButtonImage")->GetComponent<engine::Image>()->color();
    }
};

using Names = std::vector<std::string>;

constexpr glm::vec4 kWhite(1.0f);

}  // namespace

TEST(SkinsMenu, ExactlyTheCoinsBuyAHatThatBothCouriersWearWhileTheCountRollsDown) {
    Shop s(100);
    EXPECT_FALSE(s.shop->isOpen());
    EXPECT_EQ(s.Ui("SkinsMenu"), nullptr);
    EXPECT_TRUE(s.BoardCamera()->isActiveAndEnabled());
    EXPECT_FALSE(s.ShowroomCamera()->isActiveAndEnabled());
    EXPECT_FALSE(s.ShowroomPosedEveryFrame());

    // No frame runs before the checks below: opening must swap the cameras and wake the showroom
    // within the click itself.
    s.Press("Skins");
    EXPECT_TRUE(s.shop->isOpen());
    ASSERT_NE(s.Ui("Background"), nullptr);
    EXPECT_FALSE(s.BoardCamera()->isActiveAndEnabled());
    EXPECT_TRUE(s.ShowroomCamera()->isActiveAndEnabled());
    EXPECT_TRUE(s.ShowroomPosedEveryFrame());
    EXPECT_TRUE(s.CoinsInFront());
    // The grid, in its order, every card priced and none owned or worn.
    Names cards;
    // Iterates the grid's children in their own order, so the comparison below covers the order as
    // well as the names.
    for (const auto& c : s.shop->hatsGrid->children()) {
        cards.push_back(c->name());
        EXPECT_TRUE(c->Find("ButtonImage/Cost")->activeSelf());
        EXPECT_FALSE(c->Find("ButtonImage/Highlight")->activeSelf());
        EXPECT_EQ(
            c->Find("ButtonImage/Icon")->GetComponent<engine::RectTransform>()->anchoredPosition(),
            glm::vec2(0.0f, 35.0f));
        EXPECT_TRUE(c->Find("ButtonImage/Icon")->GetComponent<engine::Image>()->sprite());
    }
    EXPECT_EQ(cards,
              (Names{"headphonesRedBlack", "coonskin", "top", "headbag", "voodooMask", "crown01"}));
    EXPECT_EQ(s.Card("top")->Find("ButtonImage/Cost/Cost")->GetComponent<engine::Text>()->text(),
              "300");

    engine::Debug::Capture log;
    s.Press("headphonesRedBlack");
    EXPECT_TRUE(log.Contains("Haptics: selection tick"));
    // The hat is worn and owned as soon as the click returns, before a coin has been taken.
    EXPECT_EQ(s.values().playerHat, PlayerHats::headphonesRedBlack);
    EXPECT_EQ(s.values().earnedPlayerHats, std::vector<PlayerHats>{PlayerHats::headphonesRedBlack});
    EXPECT_TRUE(s.Card("headphonesRedBlack")
                    ->Find("ButtonImage/StarPS")
                    ->GetComponent<engine::ParticleSystem>()
                    ->isPlaying());
    EXPECT_FALSE(s.Card("headphonesRedBlack")->Find("ButtonImage/Cost")->activeSelf());
    EXPECT_TRUE(s.Card("headphonesRedBlack")->Find("ButtonImage/Highlight")->activeSelf());
    EXPECT_EQ(s.Card("headphonesRedBlack")
                  ->Find("ButtonImage/Icon")
                  ->GetComponent<engine::RectTransform>()
                  ->anchoredPosition(),
              glm::vec2(0.0f));
    // The coins go a frame later, together with the save.
    EXPECT_EQ(s.values().playerCoins, 100);
    EXPECT_EQ(s.Saved().playerCoins, 100);

    std::vector<std::string> labels;
    // Collects one label per frame. The cap of 100 ends the loop if the label never reaches "0".
    do {
        s.Frames(1);
        labels.push_back(s.CoinLabel());
    } while (labels.size() < 100 && labels.back() != "0");
    EXPECT_EQ(s.values().playerCoins, 0);
    // 100 coins over 90 frames is about 1.11 a frame, so the first frame leaves 98.89, shown as
    // 99.
    EXPECT_EQ(labels.front(), "99");
    // 90 frames of 1/60 s: the roll takes 1.5 s, and is half-way after 0.75 s.
    EXPECT_EQ(labels.size(), 90u);
    // Index 44 is the 45th frame, when 45 of the 90 steps are done.
    EXPECT_EQ(labels[44], "50");
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_LE(std::stoi(labels[i]), std::stoi(labels[i - 1]));
    const GameData saved = s.Saved();
    EXPECT_EQ(saved.playerCoins, 0);
    EXPECT_EQ(saved.playerHat, PlayerHats::headphonesRedBlack);
    EXPECT_EQ(saved.earnedPlayerHats, std::vector<PlayerHats>{PlayerHats::headphonesRedBlack});
    EXPECT_EQ(s.Worn(), (Names{"headphonesRedBlack", "headphonesRedBlack"}));

    s.Press("Close");
    EXPECT_FALSE(s.shop->isOpen());
    EXPECT_EQ(s.Ui("Background"), nullptr);
    EXPECT_EQ(s.Ui("SkinsMenu"), nullptr);
    EXPECT_TRUE(s.BoardCamera()->isActiveAndEnabled());
    EXPECT_FALSE(s.ShowroomCamera()->isActiveAndEnabled());
    // The camera's parent stays active after closing, so the camera must have been switched off by
    // itself and not along with its container.
    EXPECT_TRUE(s.ShowroomCamera()->node()->parent()->activeSelf());
    EXPECT_FALSE(s.ShowroomPosedEveryFrame());
    EXPECT_FALSE(s.CoinsInFront());
    EXPECT_EQ(s.CoinLabel(), "0");
}

TEST(SkinsMenu, ARefusedPurchaseFlashesTheCardAndChangesNothing) {
    // One coin short of the price of 100, the closest a refusal can come.
    Shop s(99);
    s.Press("Skins");
    s.Frames(5);
    // Taken after the shop has opened and run a few frames, so any later difference would come
    // from the refused presses.
    const std::string before = s.SavedBytes();
    const glm::vec4 red = ColorParser::ColorByString("#ff6a67ff");

    engine::Debug::Capture log;
    s.Press("headphonesRedBlack");
    EXPECT_TRUE(log.Contains("Haptics: soft impact"));
    auto* wobble = s.Card("headphonesRedBlack")->GetComponent<engine::Animator>();
    EXPECT_TRUE(wobble->enabled());
    EXPECT_EQ(wobble->currentState(), "Idle");
    s.Frames(1);
    EXPECT_EQ(s.CardColor("headphonesRedBlack"), red);
    s.Frames(30);
    const glm::vec4 half = s.CardColor("headphonesRedBlack");
    // The flash fades back to white in one second. Green starts at 106/255, about 0.416, so half a
    // second later it is near 0.708; the tolerance allows about two frames.
    EXPECT_NEAR(half.y, red.y + (1.0f - red.y) * 0.5f, 0.02f);
    // Refused again mid-flash: it starts over from full red.
    s.Press("headphonesRedBlack");
    s.Frames(1);
    EXPECT_EQ(s.CardColor("headphonesRedBlack"), red);
    // Seventy frames outlast the 60 of the restarted flash.
    s.Frames(70);
    const glm::vec4 d = s.CardColor("headphonesRedBlack") - kWhite;
    // A squared distance below 1e-10 means the colour is within 0.00001 of white.
    EXPECT_LT(glm::dot(d, d), 1e-10f);

    EXPECT_EQ(s.values().playerCoins, 99);
    EXPECT_TRUE(s.values().earnedPlayerHats.empty());
    EXPECT_EQ(s.values().playerHat, PlayerHats::none);
    EXPECT_EQ(s.Worn(), (Names{"", ""}));
    EXPECT_EQ(s.SavedBytes(), before);
    EXPECT_EQ(s.CoinLabel(), "99");  // no roll ran

    // Opened again, the card stands upright and still.
    s.Press("headphonesRedBlack");
    s.Frames(8);
    // Eight frames into the wobble the card is tilted, which gives the reopening below something
    // to undo.
    EXPECT_NE(s.Card("headphonesRedBlack")->localRotation(), glm::quat(1, 0, 0, 0));
    s.Press("Close");
    s.Press("Skins");
    EXPECT_FALSE(wobble->enabled());
    EXPECT_EQ(s.Card("headphonesRedBlack")->localRotation(), glm::quat(1, 0, 0, 0));
}

TEST(SkinsMenu, QuickPurchasesRollFromTheTrueCountAndNeverSpendCoinsTwice) {
    {
        Shop s(400);
        s.Press("Skins");
        s.Press("headphonesRedBlack");
        // Stops the first roll part-way: 20 frames take about 22 of its 100 coins, so the label
        // stands near 378.
        s.Frames(20);
        const int shown = std::stoi(s.CoinLabel());
        EXPECT_GT(shown, 300);
        EXPECT_LT(shown, 400);
        s.Press("coonskin");
        s.Frames(1);
        // The first roll stopped where it was; the second one runs from 300, the count after
        // the first purchase, at 200 coins a second.
        EXPECT_EQ(s.CoinLabel(), "297");
        // The second roll has 89 frames left at this point, so 100 are enough.
        s.Frames(100);
        EXPECT_EQ(s.CoinLabel(), "0");
        EXPECT_EQ(s.values().playerCoins, 0);
        EXPECT_EQ(s.Saved().playerCoins, 0);
        EXPECT_EQ(s.Saved().earnedPlayerHats,
                  (std::vector<PlayerHats>{PlayerHats::headphonesRedBlack, PlayerHats::coonskin}));
        // These are the names of the hat models, which need not match the card names: the card is
        // spelled "coonskin".
        EXPECT_EQ(s.Worn(), (Names{"coonSkin", "coonSkin"}));
    }
    {
        // The second press comes before the first roll has taken its coins: 350 buy one of
        // them, not both.
        Shop s(350);
        s.Press("Skins");
        s.Press("headphonesRedBlack");
        // The coins still read 350 here, enough for a price of 300. The press must be refused
        // because 100 of them are already promised to the first hat.
        s.Press("coonskin");
        s.Frames(1);
        // Pressed again once the first purchase has been charged: 250 is too little for 300.
        s.Press("coonskin");
        s.Frames(120);
        EXPECT_EQ(s.values().playerCoins, 250);
        EXPECT_EQ(s.CoinLabel(), "250");
        EXPECT_EQ(s.values().earnedPlayerHats,
                  std::vector<PlayerHats>{PlayerHats::headphonesRedBlack});
        EXPECT_EQ(s.values().playerHat, PlayerHats::headphonesRedBlack);
    }
}

TEST(SkinsMenu, AnOwnedHatIsWornAtOnceAndOnlyTheSixHatsAreForSale) {
    // One below the largest 32-bit value, so the fullest purse short of the limit is tried against
    // a price at that limit.
    Shop s(2147483646, {PlayerHats::top, PlayerHats::crown01}, PlayerHats::crown01);
    EXPECT_EQ(s.Worn(), (Names{"crown01", "crown01"}));
    s.Press("Skins");
    EXPECT_TRUE(s.Card("crown01")->Find("ButtonImage/Highlight")->activeSelf());
    EXPECT_FALSE(s.Card("top")->Find("ButtonImage/Highlight")->activeSelf());
    EXPECT_FALSE(s.Card("top")->Find("ButtonImage/Cost")->activeSelf());

    s.Press("top");
    EXPECT_EQ(s.values().playerHat, PlayerHats::top);
    s.Frames(2);
    EXPECT_EQ(s.Saved().playerHat, PlayerHats::top);  // saved at once, no roll
    EXPECT_EQ(s.values().playerCoins, 2147483646);
    EXPECT_TRUE(s.Card("top")->Find("ButtonImage/Highlight")->activeSelf());
    EXPECT_FALSE(s.Card("crown01")->Find("ButtonImage/Highlight")->activeSelf());
    // Worn already and chosen again: saved again, still one hat on each courier.
    std::filesystem::remove(LoadSaveGame::SaveFilePath());
    s.Press("top");
    s.Frames(2);
    EXPECT_EQ(s.Saved().playerHat, PlayerHats::top);
    EXPECT_EQ(s.Worn(), (Names{"topHat", "topHat"}));
    EXPECT_EQ(s.HatNodes(0), 1u);
    EXPECT_EQ(s.HatNodes(1), 1u);

    // No card sells none or the welder's mask, and the mask's price is out of any purse.
    for (const auto& c : s.shop->hatsGrid->children()) {
        EXPECT_NE(c->GetComponent<SkinsMenuButton>()->buttonHat, PlayerHats::none);
        EXPECT_NE(c->GetComponent<SkinsMenuButton>()->buttonHat, PlayerHats::weldersMask);
    }
    EXPECT_EQ(s.shop->hatMenuDict.at(PlayerHats::weldersMask), INT_MAX);
    // Calls the handler directly, since no card offers this hat. The purse of 2147483646 is one
    // coin short of INT_MAX.
    s.shop->SkinsMenuButtonPress("Skin", s.Card("top")->GetComponent<SkinsMenuButton>(), INT_MAX,
                                 PlayerHats::weldersMask);
    s.Frames(2);
    EXPECT_EQ(s.values().playerHat, PlayerHats::top);
    EXPECT_EQ(s.values().playerCoins, 2147483646);
    // An unknown press type does nothing.
    s.shop->SkinsMenuButtonPress("Hat", nullptr, 0, PlayerHats::crown01);
    EXPECT_EQ(s.values().playerHat, PlayerHats::top);
    EXPECT_TRUE(s.shop->isOpen());
}

namespace {

// An upright box in screen pixels, with lo as the smaller corner on both axes; both comparisons
// rely on that.
struct ScreenBox {
    glm::vec2 lo, hi;
    bool Inside(const ScreenBox& outer) const {
        // Half a pixel of slack on each side keeps rounding in the layout from failing an edge
        // that lies on the border.
        return lo.x >= outer.lo.x - 0.5f && lo.y >= outer.lo.y - 0.5f &&
               hi.x <= outer.hi.x + 0.5f && hi.y <= outer.hi.y + 0.5f;
    }
    bool Overlaps(const ScreenBox& o) const {
        // Strict comparisons, so boxes that merely share an edge do not overlap.
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

ScreenBox BoxOf(engine::Node* n) {
    glm::vec3 c[4];
    n->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    // Two diagonal corners are enough for an upright rectangle, and min and max put them in order
    // whichever way the axes run.
    return {glm::min(glm::vec2(c[0]), glm::vec2(c[2])), glm::max(glm::vec2(c[0]), glm::vec2(c[2]))};
}

}  // namespace

// On every phone shape the cards and the close button sit inside the panel, side by side, the
// panel inside the safe area, and every hat's picture at least 100 pixels across. (Phones
// the game draws at a lowered resolution are left out: the safe area is not rescaled with it.)
TEST(SkinsMenu, TheShopFitsEveryPhoneWithCardsAndCloseApart) {
    struct Phone {
        int w, h;
        engine::ScreenRect safe;
    };
    // The third phone has a notch-like inset: its safe area spans 40 to 1230 of 1280, leaving 40
    // pixels at one end and 50 at the other.
    for (const Phone& phone :
         {Phone{540, 960, {0, 0, 540, 960}}, Phone{720, 1280, {0, 0, 720, 1280}},
          Phone{600, 1280, {0, 40, 600, 1190}}}) {
        SCOPED_TRACE(std::to_string(phone.w) + "x" + std::to_string(phone.h));
        // The screen state is shared between games, so it is cleared and set before the Shop
        // starts one at this size.
        engine::Screen::Reset();
        engine::Screen::SetSize(phone.w, phone.h);
        engine::Screen::SetSafeArea(phone.safe);
        Shop s(0);
        s.Press("Skins");
        s.Frames(3);
        // Guards the comparison: had the game lowered its resolution, the boxes and the safe area
        // would be in different units.
        ASSERT_EQ(engine::Screen::width(), phone.w);
        // Brings the canvas layout up to date before corners are read from it.
        engine::Canvas::RefreshAll(s.game->scene);
        const ScreenBox safe{{phone.safe.x, phone.safe.y},
                             {phone.safe.x + phone.safe.width, phone.safe.y + phone.safe.height}};
        const ScreenBox panel = BoxOf(s.Ui("SkinsMenu"));
        EXPECT_TRUE(panel.Inside(safe));
        std::vector<ScreenBox> parts{BoxOf(s.Ui("Close"))};
        for (const auto& card : s.shop->hatsGrid->children()) {
            parts.push_back(BoxOf(card.get()));
            const ScreenBox icon = BoxOf(card->Find("ButtonImage/Icon"));
            EXPECT_GE(icon.hi.x - icon.lo.x, 100.0f) << card->name();
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(parts[i].Inside(panel)) << i;
            // Starting at i + 1 compares each pair once and no box with itself; six cards and the
            // close button give 21 pairs.
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].Overlaps(parts[j])) << i << " and " << j;
        }
    }
    // Clears the last phone's size and safe area so they do not carry over into tests that run
    // later in the same process.
    engine::Screen::Reset();
}
