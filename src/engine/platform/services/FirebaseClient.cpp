/*
 * Turns a dependency status into fixed text for logs; the results are string literals, so callers
 * may keep the pointers and must not free them.
 */
#include "engine/platform/services/FirebaseClient.h"

namespace engine {

const char* FirebaseClient::ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer; its
    // text is then the same as for UnavailableOther.
    return "UnavailableOther";
}

}  // namespace engine
