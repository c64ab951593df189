/*
 * Drives a progress bar over a small hand-built level and reads the slider it moves. The fixture
 * builds level, slider and bar in that order, then runs one frame; the tests add packages and step
 * time by hand. Adding the first package sizes the slider from the level, and later frames move
 * the shown progress.
 */
#include "menus/LevelCompletionBar.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Slider.h"
#include "objects/PackageController.h"

namespace {

constexpr float kDt = 0.125f;

// A bar in its slider's default range of six packages, over a level holding `packages`.
struct Fixture {
    engine::Scene scene;
    engine::Slider* slider;
    LevelCompletionBar* bar;

    explicit Fixture(int packages) {
        engine::Node* level = scene.CreateNode("LevelTest", scene.CreateNode("Level"));
        for (int i = 0; i < packages; ++i)
            scene.CreateNode("Package", level)->AddComponent<PackageController>();
        engine::Node* n = scene.CreateNode("LevelCompletionBar");
        slider = n->AddComponent<engine::Slider>();
        // Sets 0 to 60 before the bar exists; the test without packages expects this range to
        // survive.
        slider->SetRange(0.0f, 6.0f * LevelCompletionBar::kPackageStep);
        bar = n->AddComponent<LevelCompletionBar>();
        scene.RunFrame(kDt);
    }
    void Frames(int k) {
        for (int i = 0; i < k; ++i)
            scene.RunFrame(kDt);
    }
};

}  // namespace

TEST(LevelCompletionBar, EachPackageGlidesOneStepInHalfASecondAndTheLastFillsTheBar) {
    // The counts lie on both sides of the default six, so the range has to shrink for 1 and 3 and
    // grow to 90 for 9.
    for (int packages : {1, 3, 9}) {
        Fixture f(packages);
        f.bar->AddPackageToProgressBar();
        EXPECT_EQ(f.slider->maxValue(), float(packages) * LevelCompletionBar::kPackageStep);
        f.Frames(3);
        EXPECT_FLOAT_EQ(f.bar->displayProgress, 7.5f);
        f.Frames(1);
        EXPECT_FLOAT_EQ(f.bar->displayProgress, 10.0f);
        // Starts at 1 because one package was already added above.
        for (int i = 1; i < packages; ++i)
            f.bar->AddPackageToProgressBar();
        f.Frames(4 * packages);
        EXPECT_EQ(f.slider->value(), f.slider->maxValue()) << packages;

        // The next level starts empty and measures itself again at its first package.
        f.bar->ResetProgressBar();
        EXPECT_EQ(f.slider->value(), 0.0f);
        // One package more than before makes a remembered count show: after a single package the
        // new maximum must be 20, not 10.
        f.scene.CreateNode("Package", f.scene.FindRoot("Level")->child(0))
            ->AddComponent<PackageController>();
        f.bar->AddPackageToProgressBar();
        EXPECT_EQ(f.slider->maxValue(), float(packages + 1) * LevelCompletionBar::kPackageStep);
    }
}

TEST(LevelCompletionBar, ALevelWithoutPackagesKeepsTheSlidersRange) {
    Fixture f(0);
    f.bar->AddPackageToProgressBar();
    EXPECT_EQ(f.slider->maxValue(), 60.0f);
}
