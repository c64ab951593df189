/*
 * Reads a level asset and paints it as a flat PNG from back to front. DrawBoardPicture measures
 * the extent of the records, sizes a Canvas from it, marks what the switches move, then draws
 * ground, objects, switch links and the start in that order, because later shapes overwrite
 * earlier pixels. Canvas takes world coordinates, turns them into pixels through At and writes
 * them through Put, which clips at the edges. The file is written last, so a level that cannot be
 * read writes nothing.
 */
#include "BoardPicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <stb/stb_image_write.h>

#include "content/CoasterPieces.h"
#include "engine/core/Debug.h"
#include "level/LevelAssetFile.h"
#include "objects/InteractiveColorsHelper.h"

namespace levels {
namespace {

constexpr int kCell = 24;   // pixels per tile
constexpr int kMargin = 2;  // tiles of background around the board

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb kBackground{38, 44, 58};
constexpr Rgb kPath{236, 226, 200};
constexpr Rgb kPiece{246, 196, 120};
constexpr Rgb kGrass{120, 186, 96};
constexpr Rgb kWater{64, 196, 204};
constexpr Rgb kTrack{150, 150, 160};
constexpr Rgb kPackage{168, 112, 64};
constexpr Rgb kMill{244, 200, 214};
constexpr Rgb kGull{255, 255, 255};
constexpr Rgb kStreet{200, 190, 170};
constexpr Rgb kHouse{214, 120, 96};
constexpr Rgb kLink{255, 240, 120};

// Clamps before scaling, because converting an out-of-range float to uint8_t is undefined. The
// fraction is cut off, so 0.5 becomes 127, and alpha is dropped.
Rgb Interactive(InteractiveColors c) {
    const glm::vec4 v = InteractiveColorsHelper::GetColorByInteractiveColor(c);
    auto b = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f); };
    return {b(v.x), b(v.y), b(v.z)};
}

class Canvas {
  public:
    // The extent runs between tile centres, so the extra 1 covers the half tile at either side. A
    // single tile at the origin gives (0 + 4 + 1) * 24 = 120 pixels each way. pixels_ is sized
    // from width_ and height_, so these must stay declared before it.
    Canvas(float minX, float maxX, float minZ, float maxZ)
        : minX_(minX - kMargin),
          maxZ_(maxZ + kMargin),
          width_(static_cast<int>((maxX - minX + 2 * kMargin + 1) * kCell)),
          height_(static_cast<int>((maxZ - minZ + 2 * kMargin + 1) * kCell)),
          pixels_(static_cast<std::size_t>(width_ * height_) * 3) {
        Fill(0, 0, width_, height_, kBackground);
    }

    // Pixel centre of a world point; +z is up in the picture, as the camera sees the board.
    glm::vec2 At(glm::vec3 p) const {
        // minX_ and maxZ_ already include the margin, and the half tile leads to the cell's
        // centre. In the 120 pixel picture the origin lands at (2 + 0.5) * 24 = 60, the middle.
        return {(p.x - minX_ + 0.5f) * kCell, (maxZ_ - p.z + 0.5f) * kCell};
    }

    void Square(glm::vec3 p, float size, Rgb c) {
        const glm::vec2 q = At(p);
        // Half the side is cut to whole pixels: 0.92 gives 11.04, so a square 22 wide and a 2
        // pixel seam between neighbours 24 apart. A size of 1.0 fills the whole 24.
        const int h = static_cast<int>(size * kCell * 0.5f);
        Fill(static_cast<int>(q.x) - h, static_cast<int>(q.y) - h, 2 * h, 2 * h, c);
    }

    void Disc(glm::vec3 p, float radius, Rgb c) {
        const glm::vec2 q = At(p);
        const float r = radius * kCell;
        for (int y = static_cast<int>(q.y - r); y <= static_cast<int>(q.y + r); ++y)
            for (int x = static_cast<int>(q.x - r); x <= static_cast<int>(q.x + r); ++x)
                if ((x - q.x) * (x - q.x) + (y - q.y) * (y - q.y) <= r * r) Put(x, y, c);
    }

    void Line(glm::vec3 a, glm::vec3 b, float thickness, Rgb c) {
        const glm::vec2 p = At(a), q = At(b);
        // At least one step, so the division below is defined even when both ends coincide. A step
        // is shorter than a pixel, which leaves no gaps.
        const int steps = static_cast<int>(glm::distance(p, q)) + 1;
        const int t = std::max(1, static_cast<int>(thickness * kCell));
        for (int i = 0; i <= steps; ++i) {
            const glm::vec2 m = glm::mix(p, q, static_cast<float>(i) / static_cast<float>(steps));
            Fill(static_cast<int>(m.x) - t / 2, static_cast<int>(m.y) - t / 2, t, t, c);
        }
    }

    bool Save(const std::filesystem::path& path) const {
        return stbi_write_png(path.string().c_str(), width_, height_, 3, pixels_.data(),
                              width_ * 3) != 0;
    }

  private:
    void Put(int x, int y, Rgb c) {
        // Shapes may run over the edge. On a board one tile wide, a house centred 2.5 tiles aside
        // reaches about 3.3 while the picture ends at 2.5, so its outer part is dropped here.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        std::uint8_t* p = &pixels_[static_cast<std::size_t>(y * width_ + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    void Fill(int x0, int y0, int w, int h, Rgb c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                Put(x, y, c);
    }

    float minX_, maxZ_;
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace

bool DrawBoardPicture(const std::filesystem::path& asset, const std::filesystem::path& png,
                      std::string& error) {
    std::optional<GameLevel> level;
    {
        // The capture lives only in this block, so it ends before drawing begins. Its last line
        // becomes the error, with a general message when nothing was logged.
        engine::Debug::Capture log;
        level = LevelAssetFile::Read(asset);
        if (!level) {
            error = log.lines().empty() ? asset.string() + ": cannot be read" : log.lines().back();
            return false;
        }
    }
    const auto& list = level->levelObjectList;
    // The street is drawn to its length beyond the end piece.
    constexpr float kStreetLength = 14.0f;
    // Starting from zero instead of the first record keeps the world origin in the picture, where
    // the courier's start is drawn, and gives an empty list a valid extent.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const auto& r : list) {
        const float far =
            r.position.z + (r.levelObjectType == LevelObjectType::endLevel ? kStreetLength : 0);
        minX = std::min(minX, r.position.x);
        maxX = std::max(maxX, r.position.x);
        minZ = std::min(minZ, r.position.z);
        maxZ = std::max(maxZ, far);
    }
    Canvas canvas(minX, maxX, minZ, maxZ);
    using T = LevelObjectType;
    // Tiles that switches move or turn are drawn in their own tint: every record under a node
    // that a switch names.
    std::vector<bool> moving(list.size() + 1, false);
    // References count records from 1, so moving has one slot more than the list and slot 0 stays
    // unused. Zero, negative and too large references are skipped.
    for (const auto& r : list)
        if (r.levelObjectType == T::interactiveSwitch)
            for (const auto* refs : {&r.switchMoveReferences, &r.switchRotReferences})
                for (const std::int32_t ref : *refs)
                    if (ref > 0 && static_cast<std::size_t>(ref) <= list.size())
                        moving[static_cast<std::size_t>(ref)] = true;
    // Passes the mark from parent to child in one sweep. A grandchild is reached because its
    // parent was marked earlier in the same sweep, which holds only for parents listed before
    // their children.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::int32_t parent = list[i].parentReferenceID;
        if (parent > 0 && static_cast<std::size_t>(parent) <= list.size() &&
            moving[static_cast<std::size_t>(parent)])
            moving[i + 1] = true;
    }
    // Ground first, then what stands on it.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const LevelObjectInfo& r = list[i];
        switch (r.levelObjectType) {
            case T::walkTile:
                canvas.Square(r.position, 0.92f, moving[i + 1] ? kPiece : kPath);
                break;
            case T::grassTile:
                canvas.Square(r.position, 0.96f, kGrass);
                break;
            case T::waterTile:
                canvas.Square(r.position, 1.0f, kWater);
                break;
            case T::endLevel:
                for (int k = 0; k < static_cast<int>(kStreetLength); ++k) {
                    const glm::vec3 p = r.position + glm::vec3(0, 0, k);
                    canvas.Square(p, 0.92f, kStreet);
                    // Houses stand in pairs at k = 1, 4, 7, 10 and 13 of the 14 street tiles.
                    if (k % 3 == 1) {
                        canvas.Square(p + glm::vec3(-2.5f, 0, 0), 1.6f, kHouse);
                        canvas.Square(p + glm::vec3(2.5f, 0, 0), 1.6f, kHouse);
                    }
                }
                break;
            default:
                break;
        }
    }
    for (const auto& r : list) {
        switch (r.levelObjectType) {
            case T::coasterPath: {
                const glm::vec3 end = r.position + content::CoasterPieceEndOffset(
                                                       static_cast<int>(r.coasterPathType));
                canvas.Line(r.position, end, 0.3f, kTrack);
                canvas.Square(r.position, 0.7f, kTrack);
                canvas.Square(end, 0.7f, kTrack);
                break;
            }
            case T::package:
                canvas.Square(r.position, 0.5f, kPackage);
                break;
            case T::paintCan:
                canvas.Disc(r.position, 0.33f, Interactive(r.interactiveColor));
                break;
            case T::gate: {
                // The bar lies across the way through the gate.
                const glm::vec3 across = r.rotation * glm::vec3(0.4f, 0, 0);
                canvas.Line(r.position - across, r.position + across, 0.22f,
                            Interactive(r.interactiveColor));
                break;
            }
            case T::interactiveSwitch:
                canvas.Disc(r.position, 0.22f, Interactive(r.interactiveColor));
                // A centre in the background colour turns the disc into a ring, which sets a
                // switch apart from a paint can.
                canvas.Disc(r.position, 0.1f, kBackground);
                break;
            case T::windmill:
                canvas.Disc(r.position, 0.38f, kMill);
                break;
            case T::seagull:
                canvas.Disc(r.position, 0.15f, kGull);
                break;
            default:
                break;
        }
    }
    // Switch links: a line from the switch to each piece it moves or turns.
    for (const auto& r : list) {
        if (r.levelObjectType != T::interactiveSwitch) continue;
        // The same range test as above guards the index: reference 3 is list[2].
        for (const auto* refs : {&r.switchMoveReferences, &r.switchRotReferences})
            for (const std::int32_t ref : *refs)
                if (ref > 0 && static_cast<std::size_t>(ref) <= list.size())
                    canvas.Line(r.position, list[static_cast<std::size_t>(ref - 1)].position, 0.06f,
                                kLink);
    }
    // The courier's start.
    canvas.Disc(
        glm::vec3(0.0f), 0.2f,
        Interactive(level->levelObjectList.empty() ? InteractiveColors::orange
                                                   : level->levelObjectList[0].playerColor));
    if (!canvas.Save(png)) {
        error = png.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace levels
