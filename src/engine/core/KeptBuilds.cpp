/*
 * Holds a process-wide list of callbacks that ForgetAll runs in order; they stay listed
 * afterwards, so a keeper registers only once.
 */
#include "engine/core/KeptBuilds.h"

#include <vector>

namespace engine {

namespace {

std::vector<std::function<void()>>& Forgetters() {
    static std::vector<std::function<void()>> forgetters;
    return forgetters;
}

}  // namespace

void KeptBuilds::OnForget(std::function<void()> forget) {
    Forgetters().push_back(std::move(forget));
}

void KeptBuilds::ForgetAll() {
    for (const std::function<void()>& forget : Forgetters())
        forget();
}

}  // namespace engine
