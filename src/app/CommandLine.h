#pragma once

#include <optional>
#include <string>

/// What the command line asked for.
struct CommandLine {
    bool help = false;
    bool headless = false;
    bool verbose = false;
    float dt = 1.0f / 60.0f;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::string inputScript;
    std::string dataDir;
    std::string stateOut;
    std::string levelsDir;
    std::string remoteConfigFile;
    std::string audioOut;
    std::optional<int> startLevel;
    std::string screenshotPath;
    double screenshotAt = 0.0;
    /// Render quality of a window run; unset keeps the settings file's or the default.
    std::optional<int> msaaSamples;
    std::optional<float> renderScale;

    /// Parses argv; on a bad option returns nothing and sets `error`.
    static std::optional<CommandLine> Parse(int argc, char** argv, std::string* error);
    static const char* HelpText();
    /// Checks that the folders and files the options name are usable, before anything runs.
    bool CheckPaths(std::string* error) const;
};
