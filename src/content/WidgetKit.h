#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

namespace engine {
class Image;
}

/// The look of every screen in one place: colours, sizes and the makers of the widgets that
/// the menus are built from. Units are those of the overlay canvas (a 1080 x 1920 reference),
/// so a button 130 units tall is a comfortable thumb target on any phone.
namespace content::kit {

namespace colors {
inline constexpr glm::vec4 kPanel{1.0f, 0.98f, 0.94f, 1.0f};  // cream
inline constexpr glm::vec4 kInk{0.20f, 0.17f, 0.26f, 1.0f};   // dark text on light ground
inline constexpr glm::vec4 kInkSoft{0.45f, 0.42f, 0.50f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kPrimary{1.0f, 0.72f, 0.13f, 1.0f};  // yellow-orange
inline constexpr glm::vec4 kSecondary{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kOutline{0.16f, 0.12f, 0.22f, 1.0f};  // rim of big white numbers
inline constexpr glm::vec4 kToggleOn{0.30f, 0.78f, 0.36f, 1.0f};
inline constexpr glm::vec4 kToggleOff{0.78f, 0.77f, 0.80f, 1.0f};
inline constexpr glm::vec4 kBarTrack{0.16f, 0.14f, 0.24f, 0.55f};
inline constexpr glm::vec4 kBarFill{1.0f, 0.99f, 0.15f, 1.0f};  // the game's yellow
inline constexpr glm::vec4 kBackdrop{0.08235294f, 0.08235294f, 0.08235294f, 0.0f};
}  // namespace colors

namespace sizes {
inline constexpr int kCornerRadius = 48;  // about 24 px on a 540-wide screen
inline constexpr float kButtonHeight = 150.0f;
inline constexpr float kRoundButton = 128.0f;
inline constexpr float kTitleFont = 76.0f;
inline constexpr float kBodyFont = 48.0f;
inline constexpr float kButtonFont = 56.0f;
inline constexpr float kBigNumberFont = 120.0f;
inline constexpr float kPressedScale = 0.95f;
}  // namespace sizes

/// Where a widget goes in its parent: one anchor point (fractions of the parent), the pivot
/// (fractions of the widget), the offset from the anchor and the size.
struct Place {
    glm::vec2 anchor{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
    glm::vec2 pivot{0.5f};
};

/// A bare UI node (a rectangle only) under parent.
engine::Node* Box(engine::Node* parent, const std::string& name, const Place& place);
/// A bare UI node that fills its parent exactly.
engine::Node* Fill(engine::Node* parent, const std::string& name);

/// A cream panel with rounded corners and a soft drop shadow.
engine::Image* Panel(engine::Node* parent, const std::string& name, const Place& place);
/// A full-screen dark image for behind a menu, clear until a backdrop fade raises its alpha.
engine::Image* Backdrop(engine::Node* parent, const std::string& name);

/// A text label in the game's bold face.
engine::Text* Label(engine::Node* parent, const std::string& name, const std::string& text,
                    float fontSize, glm::vec4 color, const Place& place,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
/// A large white number with a dark rim, readable over the board and over panels alike.
engine::Text* BigNumber(engine::Node* parent, const std::string& name, const std::string& text,
                        float fontSize, const Place& place,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

/// The gold coin picture.
engine::Image* CoinIcon(engine::Node* parent, const std::string& name, const Place& place);
/// A white procedural icon, tinted with color.
engine::Image* Icon(engine::Node* parent, const std::string& name, engine::SpriteIcon icon,
                    glm::vec4 color, const Place& place);

enum class ButtonStyle {
    Primary,    ///< yellow-orange, dark text: the action the screen is about
    Secondary,  ///< white, dark text: the other choice
    Round,      ///< a white disc for an icon (pause, close, skins)
};

/// A rounded button that darkens and shrinks a little while held. Name it after its type
/// string so input scripts, tests and screen readers find it. Children (caption, icon) go under
/// the returned node; bind the click with BindPress.
engine::Button* MakeButton(engine::Node* parent, const std::string& name, ButtonStyle style,
                           const Place& place);
/// A button with a centred caption in a child "Text".
engine::Button* CaptionButton(engine::Node* parent, const std::string& name,
                              const std::string& caption, ButtonStyle style, const Place& place);

/// Routes a button's click to a forwarding component's method with the type string. The
/// component is held by handle: once it is gone the click does nothing.
template <class T>
void BindPress(engine::Button* button, T* forwarder, void (T::*method)(const std::string&),
               std::string type) {
    engine::Handle<T> target(forwarder);
    button->Bind(
        [target, method](const std::string& t) {
            if (T* f = target.get()) (f->*method)(t);
        },
        std::move(type));
}

/// A settings row that is one big button: icon, caption and an on/off switch at the right.
/// The switch shows a grey track with the knob on the left; the row's child "On" (a green track
/// with the knob on the right) covers it while the setting is on.
engine::Button* ToggleRow(engine::Node* parent, const std::string& name, const std::string& caption,
                          engine::SpriteIcon icon, const Place& place);

}  // namespace content::kit
