/*
 * Makes the widgets that the menus are assembled from, each as a node with a rectangle plus the
 * images, text or button it needs. Box and Fill are the base of every maker: the first has a fixed
 * size at one anchor point, the second follows its parent. Later siblings are drawn over earlier
 * ones, so the order of creation sets the layering. Decorative parts do not take touches, which
 * leaves one image per button to catch them.
 */
#include "content/WidgetKit.h"

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace content::kit {

namespace {

// Ensure runs here so that Box and Fill can use the RectTransform without checking for null.
engine::Node* NewUiNode(engine::Node* parent, const std::string& name) {
    engine::Node* n = parent->scene()->CreateNode(name, parent);
    engine::RectTransform::Ensure(n);
    return n;
}

// Slicing keeps the rounded corners at their own size while the middle stretches, so one sprite
// serves widgets of many sizes.
engine::Image* SlicedImage(engine::Node* node, engine::Sprite sprite, glm::vec4 color) {
    auto* image = node->AddComponent<engine::Image>();
    image->SetSprite(std::move(sprite));
    image->SetType(engine::ImageType::Sliced);
    image->SetColor(color);
    return image;
}

// Buttons and panels sit on a slightly darker rim of themselves: a pressed-in edge without
// a second texture.
glm::vec4 Rim(glm::vec4 c, float k) {
    // Alpha is left alone, so a darker rim is no more transparent than its face.
    return {c.x * k, c.y * k, c.z * k, c.w};
}

}  // namespace

engine::Node* Box(engine::Node* parent, const std::string& name, const Place& place) {
    engine::Node* n = NewUiNode(parent, name);
    // Passing the same point as both anchors keeps the size fixed when the parent is resized.
    n->GetComponent<engine::RectTransform>()->Set(place.anchor, place.anchor, place.pivot,
                                                  place.position, place.size);
    return n;
}

engine::Node* Fill(engine::Node* parent, const std::string& name) {
    engine::Node* n = NewUiNode(parent, name);
    n->GetComponent<engine::RectTransform>()->Stretch();
    return n;
}

engine::Image* Panel(engine::Node* parent, const std::string& name, const Place& place) {
    engine::Node* n = Box(parent, name, place);
    return SlicedImage(n, engine::Sprites::RoundedPanel(sizes::kCornerRadius, 28, 12),
                       colors::kPanel);
}

engine::Image* Backdrop(engine::Node* parent, const std::string& name) {
    // Anchored at the corner of the safe area; the backdrop fade stretches it over the whole
    // screen, notches included.
    engine::Node* n =
        Box(parent, name, {{0.0f, 0.0f}, {0.0f, 0.0f}, {1080.0f, 1920.0f}, {0.0f, 0.0f}});
    auto* image = n->AddComponent<engine::Image>();
    image->SetColor(colors::kBackdrop);
    return image;
}

engine::Text* Label(engine::Node* parent, const std::string& name, const std::string& text,
                    float fontSize, glm::vec4 color, const Place& place,
                    engine::TextAnchor alignment) {
    engine::Node* n = Box(parent, name, place);
    auto* label = n->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(alignment);
    // Labels never swallow a touch meant for the button they sit on.
    label->SetRaycastTarget(false);
    return label;
}

engine::Text* BigNumber(engine::Node* parent, const std::string& name, const std::string& text,
                        float fontSize, const Place& place, engine::TextAnchor alignment) {
    engine::Text* label = Label(parent, name, text, fontSize, colors::kWhite, place, alignment);
    // The rim grows with the text: a font size of 150 gets an outline of 9 units.
    label->SetOutline(colors::kOutline, fontSize * 0.06f);
    return label;
}

engine::Image* CoinIcon(engine::Node* parent, const std::string& name, const Place& place) {
    engine::Node* n = Box(parent, name, place);
    auto* image = n->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprites::Coin());
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    return image;
}

engine::Image* Icon(engine::Node* parent, const std::string& name, engine::SpriteIcon icon,
                    glm::vec4 color, const Place& place) {
    engine::Node* n = Box(parent, name, place);
    auto* image = n->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprites::Icon(icon));
    image->SetPreserveAspect(true);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

engine::Button* MakeButton(engine::Node* parent, const std::string& name, ButtonStyle style,
                           const Place& place) {
    // Shrinking about the centre looks like a press; about a corner it looks like a slide. The
    // rectangle stays where the place puts it.
    Place centred = place;
    // Moves the position by the distance from the old pivot to the centre. A 128-unit square with
    // pivot (1, 1) at (-40, -40) goes to (-104, -104) and still spans -168 to -40 on both axes.
    centred.position += (glm::vec2(0.5f) - place.pivot) * place.size;
    centred.pivot = glm::vec2(0.5f);
    engine::Node* n = Box(parent, name, centred);
    // The node's own image is clear and catches the touches; what shows is its children.
    auto* hit = n->AddComponent<engine::Image>();
    hit->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));

    const glm::vec4 face = style == ButtonStyle::Primary ? colors::kPrimary : colors::kSecondary;
    // A radius of 64 is half of kRoundButton, so a round button of that size becomes a full disc;
    // a larger one would show straight edges.
    const int radius = style == ButtonStyle::Round ? 64 : sizes::kCornerRadius;
    // A darker lip under the face gives the button its depth.
    engine::Node* lip = Fill(n, "Lip");
    auto* lipRect = lip->GetComponent<engine::RectTransform>();
    // Moving both offsets by the same amount shifts the stretched rectangle down 9 units without
    // resizing it. The lip is created before the face, so only its lower edge shows.
    lipRect->SetOffsetMin({0.0f, -9.0f});
    lipRect->SetOffsetMax({0.0f, -9.0f});
    SlicedImage(lip, engine::Sprites::RoundedPanel(radius, 14, 6), Rim(face, 0.8f))
        ->SetRaycastTarget(false);
    auto* faceImage = SlicedImage(Fill(n, "Face"), engine::Sprites::RoundedRect(radius), face);
    // Touches must fall through to the clear image on the button's own node.
    faceImage->SetRaycastTarget(false);

    auto* button = n->AddComponent<engine::Button>();
    // The press colour has to go to the face, since the node's own image is fully transparent and
    // would show no change.
    button->SetTargetGraphic(faceImage);
    button->pressedColor = glm::vec4(0.85f, 0.85f, 0.85f, 1.0f);
    button->pressedScale = sizes::kPressedScale;
    return button;
}

engine::Button* CaptionButton(engine::Node* parent, const std::string& name,
                              const std::string& caption, ButtonStyle style, const Place& place) {
    engine::Button* button = MakeButton(parent, name, style, place);
    // The caption is a child of the button's node and is added after the face, so it is drawn on
    // top of it.
    Label(button->node(), "Text", caption, sizes::kButtonFont, colors::kInk,
          {{0.5f, 0.5f}, {0.0f, 4.0f}, place.size});
    return button;
}

engine::Button* ToggleRow(engine::Node* parent, const std::string& name, const std::string& caption,
                          engine::SpriteIcon icon, const Place& place) {
    // Only the row itself is a button. Everything added below ignores touches, so a press anywhere
    // on the row, the switch included, counts as a press of the row.
    engine::Button* row = MakeButton(parent, name, ButtonStyle::Secondary, place);
    engine::Node* n = row->node();
    const float h = place.size.y;
    Icon(n, "Icon", icon, colors::kInk,
         {{0.0f, 0.5f}, {40.0f, 0.0f}, {h * 0.5f, h * 0.5f}, {0.0f, 0.5f}});
    // Starts 30 units after the icon. In a row 150 high the icon spans 40 to 115 and the caption
    // begins at 145.
    Label(n, "Caption", caption, sizes::kBodyFont + 4.0f, colors::kInk,
          {{0.0f, 0.5f}, {70.0f + h * 0.5f, 0.0f}, {place.size.x * 0.5f, h}, {0.0f, 0.5f}},
          engine::TextAnchor::MiddleLeft);
    const glm::vec2 trackSize{150.0f, 76.0f};
    const Place track{{1.0f, 0.5f}, {-36.0f, 0.0f}, trackSize, {1.0f, 0.5f}};
    // Leaves 8 units above and below the knob, the same as its inset from the end of the track: 76
    // - 16 = 60.
    const float knob = trackSize.y - 16.0f;
    engine::Node* off = Box(n, "Switch", track);
    // Radius 38 is half the track's height, which makes its ends full half circles.
    SlicedImage(off, engine::Sprites::RoundedRect(38), colors::kToggleOff)->SetRaycastTarget(false);
    // Icon is used for its setup only; the pause picture is replaced by a plain circle straight
    // away.
    engine::Image* offKnob = Icon(off, "Knob", engine::SpriteIcon::Pause, colors::kWhite,
                                  {{0.0f, 0.5f}, {8.0f, 0.0f}, {knob, knob}, {0.0f, 0.5f}});
    offKnob->SetSprite(engine::Sprites::Circle());
    // Uses the same place as "Switch" and is created after it, so it covers the grey track
    // exactly. Changing the setting's look means showing or hiding this one node; the grey switch
    // can stay as it is.
    engine::Node* on = Box(n, "On", track);
    SlicedImage(on, engine::Sprites::RoundedRect(38), colors::kToggleOn)->SetRaycastTarget(false);
    engine::Image* onKnob = Icon(on, "Knob", engine::SpriteIcon::Pause, colors::kWhite,
                                 {{1.0f, 0.5f}, {-8.0f, 0.0f}, {knob, knob}, {1.0f, 0.5f}});
    onKnob->SetSprite(engine::Sprites::Circle());
    return row;
}

}  // namespace content::kit
