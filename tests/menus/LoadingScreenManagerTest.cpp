/*
 * Checks the order and timing of the loading screen's two-part fade, pictures and caption, by
 * stepping frames of a fixed length. Calling ShowLoadingScreen already takes the first fade step,
 * and the following frames take the rest, one part after the other. A last frame after both alphas
 * have arrived ends the transition, and on hiding it also switches the nodes off.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "menus/LoadingScreenManager.h"

namespace {

// A step of 1/8 s makes a 0.5 s layer fade exactly four frames of 0.25.
constexpr float kDt = 0.125f;

struct Fixture {
    engine::Scene scene;
    // Members initialise in declaration order, so the root must come first, and both children
    // exist before the component is added to it.
    engine::Node* root = scene.CreateNode("LoadingScreen");
    engine::Node* images = scene.CreateNode("Images", root);
    engine::Node* loading = scene.CreateNode("Loading", root);
    LoadingScreenManager* screen = root->AddComponent<LoadingScreenManager>();

    Fixture() { scene.RunFrame(kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
};

}  // namespace

TEST(LoadingScreenManager, StartsFullyShownAndFadesOutCaptionFirstThenPictures) {
    Fixture f;
    EXPECT_EQ(f.screen->imagesAlpha, 1.0f);
    EXPECT_EQ(f.screen->loadingAlpha, 1.0f);
    EXPECT_TRUE(f.screen->shown());

    f.screen->ShowLoadingScreen(false, 0.5f, true);
    EXPECT_TRUE(f.screen->activeTransition);
    EXPECT_EQ(f.screen->loadingAlpha, 0.75f);
    // The call made the step to 0.75, so three more reach 0; the pictures have not moved yet.
    f.Frames(3);
    EXPECT_EQ(f.screen->loadingAlpha, 0.0f);
    EXPECT_EQ(f.screen->imagesAlpha, 1.0f);
    f.Frames(1);
    EXPECT_EQ(f.screen->imagesAlpha, 0.75f);
    f.Frames(3);
    EXPECT_EQ(f.screen->imagesAlpha, 0.0f);
    EXPECT_TRUE(f.images->activeSelf());
    EXPECT_TRUE(f.screen->activeTransition);
    f.Frames(1);
    EXPECT_FALSE(f.screen->activeTransition);
    EXPECT_FALSE(f.images->activeSelf());
    EXPECT_FALSE(f.loading->activeSelf());
    EXPECT_FALSE(f.screen->shown());
}

TEST(LoadingScreenManager, FadesInPicturesFirstThenCaptionAndReportsTheTransition) {
    Fixture f;
    f.screen->ShowLoadingScreen(false, 0.5f, true);
    // A full hide needs the call and eight frames, so ten leave it finished before the next fade
    // starts.
    f.Frames(10);
    f.screen->ShowLoadingScreen(true, 0.5f, true);
    EXPECT_TRUE(f.images->activeSelf());
    EXPECT_TRUE(f.loading->activeSelf());
    EXPECT_EQ(f.screen->imagesAlpha, 0.25f);
    EXPECT_EQ(f.screen->loadingAlpha, 0.0f);
    // Three frames finish the pictures from 0.25, and the fourth is the caption's first step.
    f.Frames(4);
    EXPECT_EQ(f.screen->imagesAlpha, 1.0f);
    EXPECT_EQ(f.screen->loadingAlpha, 0.25f);
    f.Frames(3);
    EXPECT_EQ(f.screen->loadingAlpha, 1.0f);
    EXPECT_TRUE(f.screen->activeTransition);
    f.Frames(1);
    EXPECT_FALSE(f.screen->activeTransition);
}

TEST(LoadingScreenManager, WithoutTheCaptionItsAlphaIsLeftAloneAndANewFadeTakesOver) {
    Fixture f;
    f.screen->ShowLoadingScreen(false, 0.5f, false);
    f.Frames(4);
    EXPECT_EQ(f.screen->imagesAlpha, 0.0f);
    EXPECT_EQ(f.screen->loadingAlpha, 1.0f);
    f.Frames(1);
    EXPECT_FALSE(f.loading->activeSelf());  // both nodes go inactive all the same

    f.screen->ShowLoadingScreen(true, 0.5f, true);
    f.Frames(1);  // pictures at 0.5
    f.screen->ShowLoadingScreen(false, 0.5f, true);
    // Eight frames are as long as a complete hide takes. If the interrupted fade-in were still
    // running, it would pull the alphas up again.
    f.Frames(8);
    EXPECT_EQ(f.screen->imagesAlpha, 0.0f);
    EXPECT_EQ(f.screen->loadingAlpha, 0.0f);
    EXPECT_FALSE(f.screen->activeTransition);
    EXPECT_FALSE(f.images->activeSelf());
}
