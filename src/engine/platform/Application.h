#pragma once

#include <functional>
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
    /// The folder that holds the running executable (links resolved), or an empty text where
    /// the platform cannot say.
    static std::string executableDirectory();
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Opens a web or store address in the platform's browser. Always logs "OpenURL: <url>";
    /// without a platform hook (headless runs) that line is all that happens.
    static void OpenURL(const std::string& url);
    /// What OpenURL calls to really open an address; returns false when it could not.
    using OpenUrlHook = std::function<bool(const std::string&)>;
    /// Installed by a windowed backend; an empty hook goes back to logging only.
    static void SetOpenUrlHook(OpenUrlHook hook) { openUrlHook_ = std::move(hook); }

  private:
    static inline std::string dataPath_ = ".";
    static inline int targetFrameRate_ = 60;
    static inline OpenUrlHook openUrlHook_;
};

}  // namespace engine
