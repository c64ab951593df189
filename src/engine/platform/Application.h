#pragma once

#include <string>

namespace engine {

/// Facts about the running application that the platform layer provides.
class Application {
public:
    /// The version text, from the build's project version.
    static const std::string& version();
    /// Folder for the save file and other per-user data; ends without a separator.
    static const std::string& persistentDataPath() { return dataPath_; }
    static void SetPersistentDataPath(std::string path);
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    static inline std::string dataPath_ = ".";
    static inline int targetFrameRate_ = 60;
};

}  // namespace engine
