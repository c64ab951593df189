/*
 * Lets tests check the order of lifecycle calls across components, as every recorder appends its
 * name and step to one list for the whole process. Nothing here empties that list, so a test that
 * compares all of it must clear it first.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace testing_support {

/// Shared log of lifecycle calls, each entry "<name>.<step>".
inline std::vector<std::string>& Calls() {
    // Built on the first call. Since the function is inline, all source files that include it
    // share this one list.
    static std::vector<std::string> calls;
    return calls;
}

/// A component that records every lifecycle step it receives.
class Recorder : public engine::Component {
  public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void Awake() override { Calls().push_back(name_ + ".Awake"); }
    void OnEnable() override { Calls().push_back(name_ + ".OnEnable"); }
    void Start() override { Calls().push_back(name_ + ".Start"); }
    void Update() override { Calls().push_back(name_ + ".Update"); }
    void LateUpdate() override { Calls().push_back(name_ + ".LateUpdate"); }
    void OnDisable() override { Calls().push_back(name_ + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(name_ + ".OnDestroy"); }
    const std::string& label() const { return name_; }

  private:
    std::string name_;
};

}  // namespace testing_support
