/*
 * Maps each progression status to a string literal, with "Start" also covering a value that
 * matches no enumerator.
 */
#include "engine/platform/services/GameAnalyticsClient.h"

namespace engine {

const char* GameAnalyticsClient::ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "Start";
}

}  // namespace engine
