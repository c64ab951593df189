/*
 * Answers whether a union of rectangles hides another rectangle. Set cuts the plane along every
 * rectangle's edges and marks the cells inside at least one of them; Covers then finds the cells
 * its rectangle touches and needs all of them marked. Each Set replaces the former grid.
 */
#include "engine/backend/gl/GlScreenCover.h"

#include <algorithm>

namespace engine::gl {

void ScreenCover::Set(const std::vector<glm::vec4>& rects) {
    xs_.clear();
    ys_.clear();
    covered_.clear();
    for (const glm::vec4& r : rects) {
        // Written as a negated test so that NaN sides are dropped too. The marking loop below must
        // skip the same rectangles, as their edges are not in the lists.
        if (!(r.z > r.x && r.w > r.y)) continue;
        xs_.insert(xs_.end(), {r.x, r.z});
        ys_.insert(ys_.end(), {r.y, r.w});
    }
    if (xs_.empty()) return;
    for (std::vector<float>* edges : {&xs_, &ys_}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    const std::size_t nx = xs_.size() - 1, ny = ys_.size() - 1;
    covered_.assign(nx * ny, 0);
    // Finds an exact match, since every side looked up was put into the list above.
    auto index = [](const std::vector<float>& edges, float v) {
        return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), v) -
                                        edges.begin());
    };
    // (0,0,10,10) and (10,0,20,5) give xs 0, 10, 20 and ys 0, 5, 10. The first marks cells 0 and
    // 2, the second cell 1, and cell 3 stays open, so (0,0)..(20,5) is covered but (0,0)..(20,6)
    // is not.
    for (const glm::vec4& r : rects) {
        if (!(r.z > r.x && r.w > r.y)) continue;
        const std::size_t x1 = index(xs_, r.z), y1 = index(ys_, r.w);
        for (std::size_t j = index(ys_, r.y); j < y1; ++j)
            for (std::size_t i = index(xs_, r.x); i < x1; ++i)
                covered_[j * nx + i] = 1;
    }
}

bool ScreenCover::Covers(glm::vec2 lo, glm::vec2 hi) const {
    if (covered_.empty() || !(hi.x >= lo.x && hi.y >= lo.y)) return false;
    if (lo.x < xs_.front() || hi.x > xs_.back() || lo.y < ys_.front() || hi.y > ys_.back())
        return false;
    // The cells from the one holding lo to the one holding hi (a side on an edge takes in only
    // the cells on its inner side).
    auto first = [](const std::vector<float>& edges, float v) {
        const auto it = std::upper_bound(edges.begin(), edges.end(), v);
        return static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - edges.begin() - 1, 0));
    };
    auto last = [](const std::vector<float>& edges, float v) {
        const auto it = std::lower_bound(edges.begin(), edges.end(), v);
        return static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - edges.begin() - 1, 0));
    };
    const std::size_t nx = xs_.size() - 1;
    const std::size_t i0 = std::min(first(xs_, lo.x), nx - 1), i1 = last(xs_, hi.x);
    const std::size_t j0 = std::min(first(ys_, lo.y), ys_.size() - 2), j1 = last(ys_, hi.y);
    for (std::size_t j = j0; j <= j1; ++j)
        for (std::size_t i = i0; i <= i1; ++i)
            if (!covered_[j * nx + i]) return false;
    return true;
}

}  // namespace engine::gl
