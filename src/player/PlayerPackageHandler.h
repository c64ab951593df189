#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

class HelperMethods;

/// The courier's load: packages picked up on the board stack on his back (and send a burst
/// of particles to the level bar), the stack sways behind his turns, and in the delivery
/// street he throws them one by one into the houses he passes.
class PlayerPackageHandler : public engine::Component {
  public:
    /// The node on the courier under which carried packages stack.
    engine::Handle<engine::Node> packageContainer;
    /// The node whose world rotation the stack follows.
    engine::Handle<engine::Node> rotationRef;
    /// Sway limits in degrees about x, y and z.
    std::array<float, 3> rotClamp{0.0f, 0.0f, 0.0f};
    /// Smoothing time of the sway, seconds.
    float rotSmoothTime = 0.125f;
    /// The burst that flies from a picked-up package to the level bar (world-space particles).
    engine::TemplateRef packagePickupPS;
    engine::Handle<engine::Node> runtimeScripts;
    /// Packages thrown into houses in this level.
    std::int32_t packagesDelivered = 0;
    /// Packages on the stack now.
    std::int32_t packagesHeld = 0;
    float xRot = 0.0f, yRot = 0.0f, zRot = 0.0f;
    float xRotVel = 0.0f, yRotVel = 0.0f, zRotVel = 0.0f;

    static constexpr float startingPackageHeight = 0.0f;
    static constexpr float packageHeight = 0.25f;
    /// The street has room for this many houses; the delivery visits no more.
    static constexpr std::int32_t kMaxHouses = 10;

    void Awake() override;
    void Update() override;

    /// Takes a package from the board onto the top of the stack.
    void MovePackageToPlayer(engine::Node* package);
    /// Empty-handed for a new level: counts to 0, carried packages destroyed.
    void ResetPackageHandler();
    /// Starts the delivery routine.
    void DeliverPackages();
    /// Throws a package into each house the courier walks past and ends the level at the
    /// first house he reaches with nothing left to throw.
    engine::Routine DeliverPackagesCoroutine();
    /// The burst from the package to the level bar; the bar advances when the first particle
    /// arrives.
    engine::Routine PlayPickupParticles(engine::Handle<HelperMethods> helpers,
                                        engine::Handle<engine::Node> package);
    /// The top package flies in an arc into throwTarget, and its house pulses and showers coins.
    engine::Routine ThrowPackage(engine::Handle<engine::Node> throwTarget);

  private:
    HelperMethods* helpers() const;
    void EndLevel();

    // The rotation reference's world rotation last seen, and its Euler angles.
    glm::quat refRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 refEuler_{0.0f};
    bool refEulerValid_ = false;
    // The angles last given the stack and the local rotation they made.
    glm::vec3 stackAngles_{0.0f};
    glm::quat stackRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool stackAnglesValid_ = false;
    // One axis's last damping step, inputs and outputs, bit for bit: once the sway settles the
    // step repeats exactly, and the same inputs give the same outputs without the arithmetic.
    struct DampStep {
        float in[5];  // current, target, velocity, smooth time, step
        float result, velocityOut;
        bool valid = false;
    };
    static float DampAngle(DampStep& memo, float current, float target, float& velocity,
                           float smoothTime, float deltaTime);
    DampStep xDamp_, yDamp_, zDamp_;
};
