#pragma once

#include <filesystem>
#include <optional>

struct CommandLine;

/// The player's render quality: multisampling and render scale. Unset values keep the
/// backend's defaults (multisampling chosen from the GL renderer, full resolution).
struct RenderQuality {
    std::optional<int> msaaSamples;
    std::optional<float> renderScale;

    /// Sample counts and scales that the game accepts.
    static constexpr bool ValidSamples(int samples) {
        return samples == 0 || samples == 2 || samples == 4 || samples == 8;
    }
    static constexpr bool ValidScale(double scale) { return scale >= 0.25 && scale <= 1.0; }
};

/// Reads `settings.json` in the data folder, e.g. {"msaaSamples": 0, "renderScale": 0.75};
/// a missing file sets nothing, a bad file or value is logged and ignored. The command line's
/// --msaa and --render-scale win over the file.
RenderQuality LoadRenderQuality(const std::filesystem::path& dataFolder, const CommandLine& cl);
