#include "engine/path/VertexPath.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/math/LookRotation.h"

namespace engine {
namespace {

using glm::dvec3;

constexpr double kTiny = 1e-18;
// Beyond this many vertices a spacing is taken as a mistake, not a wish.
constexpr double kMaxVertices = 100000.0;

dvec3 Bezier(const std::array<dvec3, 4>& p, double t) {
    const double u = 1.0 - t;
    return u * u * u * p[0] + 3.0 * u * u * t * p[1] + 3.0 * u * t * t * p[2] + t * t * t * p[3];
}

// The derivative of a cubic segment, with the differences of its control points worked out
// once: the arc-length table asks for it thousands of times per segment.
struct Derivative {
    explicit Derivative(const std::array<dvec3, 4>& p)
        : d01(p[1] - p[0]), d12(p[2] - p[1]), d23(p[3] - p[2]) {}
    dvec3 At(double t) const {
        const double u = 1.0 - t;
        return 3.0 * u * u * d01 + 6.0 * u * t * d12 + 3.0 * t * t * d23;
    }
    dvec3 d01, d12, d23;
};

dvec3 BezierDerivative(const std::array<dvec3, 4>& p, double t) {
    return Derivative(p).At(t);
}

// Two doubles in the lanes of a vector: each lane does the very operations of the
// one-at-a-time form, and a level's coaster tracks take some six thousand spans to measure.
using Pair = double __attribute__((vector_size(16)));

// Both roots at once; a square root is correctly rounded however it is taken.
inline Pair Sqrt(Pair v) {
#if defined(__SSE2__)
    return _mm_sqrt_pd(v);
#else
    return Pair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

// The speed |B'(t)| at two parameters: 3u²·d01 + 6ut·d12 + 3t²·d23, then (x² + y²) + z² and
// its root.
inline Pair Speeds(const Derivative& derivative, Pair t) {
    const Pair u = 1.0 - t;
    const Pair c0 = 3.0 * u * u;
    const Pair c1 = 6.0 * u * t;
    const Pair c2 = 3.0 * t * t;
    const dvec3& p = derivative.d01;
    const dvec3& q = derivative.d12;
    const dvec3& r = derivative.d23;
    const Pair vx = c0 * p.x + c1 * q.x + c2 * r.x;
    const Pair vy = c0 * p.y + c1 * q.y + c2 * r.y;
    const Pair vz = c0 * p.z + c1 * q.z + c2 * r.z;
    return Sqrt(vx * vx + vy * vy + vz * vz);
}

// Five-point Gauss–Legendre quadrature: on the short spans used here it is exact to rounding.
constexpr double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                               0.9061798459386640};
constexpr double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                               0.2369268850561891, 0.2369268850561891};

// The span's length from its speeds at the five points, summed in their order.
inline double Quadrature(double s0, double s1, double s2, double s3, double s4, double half) {
    double sum = 0.0;
    sum += kGaussW[0] * s0;
    sum += kGaussW[1] * s1;
    sum += kGaussW[2] * s2;
    sum += kGaussW[3] * s3;
    sum += kGaussW[4] * s4;
    return sum * half;
}

// The parameters of points k0 and k1 of the span (mid ± half), two spans' at once.
inline Pair GaussPoints(Pair mid, Pair half, int k0, int k1) {
    return mid + half * Pair{kGaussX[k0], kGaussX[k1]};
}

// Arc length of the segment between t = a and t = b.
double ArcLength(const Derivative& derivative, double a, double b) {
    const double mid = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    const Pair m{mid, mid}, h{half, half};
    const Pair s01 = Speeds(derivative, GaussPoints(m, h, 0, 1));
    const Pair s23 = Speeds(derivative, GaussPoints(m, h, 2, 3));
    const Pair s4 = Speeds(derivative, GaussPoints(m, h, 4, 4));
    return Quadrature(s01[0], s01[1], s23[0], s23[1], s4[0], half);
}

// The arc lengths of the spans a..b and b..c, each exactly as ArcLength gives it: the two
// spans' fifth points share one vector, so two spans take five evaluations instead of six.
std::array<double, 2> ArcLengths(const Derivative& derivative, double a, double b, double c) {
    const double midA = 0.5 * (a + b), halfA = 0.5 * (b - a);
    const double midB = 0.5 * (b + c), halfB = 0.5 * (c - b);
    const Pair mA{midA, midA}, hA{halfA, halfA}, mB{midB, midB}, hB{halfB, halfB};
    const Pair a01 = Speeds(derivative, GaussPoints(mA, hA, 0, 1));
    const Pair a23 = Speeds(derivative, GaussPoints(mA, hA, 2, 3));
    const Pair b01 = Speeds(derivative, GaussPoints(mB, hB, 0, 1));
    const Pair b23 = Speeds(derivative, GaussPoints(mB, hB, 2, 3));
    const Pair s4 = Speeds(derivative, GaussPoints(Pair{midA, midB}, Pair{halfA, halfB}, 4, 4));
    return {Quadrature(a01[0], a01[1], a23[0], a23[1], s4[0], halfA),
            Quadrature(b01[0], b01[1], b23[0], b23[1], s4[1], halfB)};
}

#if defined(__x86_64__)
// Four spans at once in the lanes of a 256-bit vector, on processors that have them: each lane
// does the very operations of ArcLength (and no fused multiply-add, which would round once
// where ArcLength rounds twice), so the table comes out the same bit for bit either way.
using Quad = double __attribute__((vector_size(32)));

__attribute__((target("avx"))) inline Quad SpeedsOfFour(const Derivative& derivative, Quad t) {
    const Quad u = 1.0 - t;
    const Quad c0 = 3.0 * u * u;
    const Quad c1 = 6.0 * u * t;
    const Quad c2 = 3.0 * t * t;
    const dvec3& p = derivative.d01;
    const dvec3& q = derivative.d12;
    const dvec3& r = derivative.d23;
    const Quad vx = c0 * p.x + c1 * q.x + c2 * r.x;
    const Quad vy = c0 * p.y + c1 * q.y + c2 * r.y;
    const Quad vz = c0 * p.z + c1 * q.z + c2 * r.z;
    return _mm256_sqrt_pd(vx * vx + vy * vy + vz * vz);
}

// The arc lengths of the four spans t[0]..t[1] to t[3]..t[4], each exactly as ArcLength gives it.
__attribute__((target("avx"))) std::array<double, 4> ArcLengthsOfFour(const Derivative& derivative,
                                                                      const double* t) {
    Quad mid, half;
    for (int i = 0; i < 4; ++i) {
        mid[i] = 0.5 * (t[i] + t[i + 1]);
        half[i] = 0.5 * (t[i + 1] - t[i]);
    }
    Quad speeds[5];
    for (int k = 0; k < 5; ++k)
        speeds[k] = SpeedsOfFour(derivative, mid + half * kGaussX[k]);
    std::array<double, 4> lengths;
    for (int i = 0; i < 4; ++i) {
        lengths[i] = Quadrature(speeds[0][i], speeds[1][i], speeds[2][i], speeds[3][i],
                                speeds[4][i], half[i]);
    }
    return lengths;
}

bool HasFourLanes() {
    // Initialised here, as a path may be built before the runtime's own start-up check ran.
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    return has;
}
#endif

dvec3 AnyPerpendicular(dvec3 t) {
    const dvec3 other = std::abs(t.y) < 0.9 ? dvec3(0, 1, 0) : dvec3(0, 0, -1);
    return glm::normalize(glm::cross(t, glm::cross(other, t)));
}

// v with its part along unit t removed, normalised; fallback when v is (nearly) along t.
dvec3 SquareTo(dvec3 v, dvec3 t, dvec3 fallback) {
    const dvec3 r = v - glm::dot(v, t) * t;
    const double len = glm::length(r);
    return len > 1e-9 ? r / len : fallback;
}

// SquareTo with the fallback worked out only when it is needed (hardly ever).
template <class Fallback>
dvec3 SquareToElse(dvec3 v, dvec3 t, Fallback&& fallback) {
    const dvec3 r = v - glm::dot(v, t) * t;
    const double len = glm::length(r);
    return len > 1e-9 ? r / len : fallback();
}

// Carries the frame vector r from (x0, t0) to (x1, t1) by the double reflection method: the
// discrete rotation-minimising frame, which never spins about the tangent on its own.
dvec3 Transport(dvec3 r, dvec3 x0, dvec3 t0, dvec3 x1, dvec3 t1) {
    const dvec3 v1 = x1 - x0;
    const double c1 = glm::dot(v1, v1);
    dvec3 rL = r;
    dvec3 tL = t0;
    if (c1 > kTiny) {
        rL = r - (2.0 / c1) * glm::dot(v1, r) * v1;
        tL = t0 - (2.0 / c1) * glm::dot(v1, t0) * v1;
    }
    const dvec3 v2 = t1 - tL;
    const double c2 = glm::dot(v2, v2);
    const dvec3 r1 = c2 > kTiny ? rL - (2.0 / c2) * glm::dot(v2, rL) * v2 : rL;
    return SquareToElse(r1, t1,
                        [&] { return SquareToElse(r, t1, [&] { return AnyPerpendicular(t1); }); });
}

dvec3 Rotate(dvec3 v, dvec3 axis, double radians) {
    // Rodrigues' formula; axis is a unit vector.
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return v * c + glm::cross(axis, v) * s + axis * glm::dot(axis, v) * (1.0 - c);
}

// Angle that turns a onto b about unit axis (both square to it), right-handed, in (−pi, pi].
double SignedAngle(dvec3 a, dvec3 b, dvec3 axis) {
    return std::atan2(glm::dot(glm::cross(a, b), axis), glm::dot(a, b));
}

double AngleBetween(dvec3 a, dvec3 b) {
    return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::vec3 NormalizedOr(glm::vec3 v, glm::vec3 fallback) {
    const float len = glm::length(v);
    return Finite(v) && len > 1e-12f ? v / len : fallback;
}

}  // namespace

VertexPath::VertexPath(const BezierPath& path, float spacing, const glm::mat4& transform)
    : closed_(path.closed() && path.segmentCount() > 0), space_(path.space()) {
    const glm::mat3 linear(transform);
    origin_ = glm::vec3(transform[3]);
    if (space_ == PathSpace::xz) {
        // The plane's normal maps with the inverse transpose, so it stays square to the plane
        // under any scale.
        up_ = NormalizedOr(glm::transpose(glm::inverse(linear)) * glm::vec3(0, 1, 0),
                           glm::vec3(0, 1, 0));
    } else {
        up_ = NormalizedOr(linear * path.up(), glm::vec3(0, 1, 0));
    }
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) spacing = kDefaultSpacing;

    const std::size_t segmentCount = path.segmentCount();
    segments_.reserve(segmentCount);
    for (std::size_t s = 0; s < segmentCount; ++s) {
        const auto p = path.SegmentPoints(s);
        std::array<dvec3, 4> mapped;
        for (int k = 0; k < 4; ++k)
            mapped[k] = dvec3(transform * glm::vec4(p[k], 1.0f));
        segments_.push_back(mapped);
    }

    // Arc-length table: a few samples per vertex spacing, each span measured exactly.
    std::vector<double> segmentStart(segmentCount, 0.0);
    std::vector<double> segmentLength(segmentCount, 0.0);
    std::vector<int> segmentSpans(segmentCount, 0);
    std::size_t sampleCount = 0;
    for (std::size_t s = 0; s < segmentCount; ++s) {
        const auto& p = segments_[s];
        const double hull =
            glm::length(p[1] - p[0]) + glm::length(p[2] - p[1]) + glm::length(p[3] - p[2]);
        segmentSpans[s] =
            static_cast<int>(std::clamp(std::ceil(hull / spacing * 8.0), 8.0, 8192.0));
        sampleCount += static_cast<std::size_t>(segmentSpans[s]) + 1;
    }
    // Sized once and filled in place: the table holds every span's end.
    samples_.resize(sampleCount);
    Sample* sample = samples_.data();
    double total = 0.0;
    for (std::size_t s = 0; s < segmentCount; ++s) {
        const Derivative derivative(segments_[s]);
        const int spans = segmentSpans[s];
        segmentStart[s] = total;
        *sample++ = {total, 0.0, s};
        double t0 = 0.0;  // (j - 1) / spans
        int j = 1;
#if defined(__x86_64__)
        if (HasFourLanes()) {
            for (; j + 3 <= spans; j += 4) {
                const double t[5] = {
                    t0, static_cast<double>(j) / spans, static_cast<double>(j + 1) / spans,
                    static_cast<double>(j + 2) / spans, static_cast<double>(j + 3) / spans};
                const std::array<double, 4> lengths = ArcLengthsOfFour(derivative, t);
                for (int i = 0; i < 4; ++i) {
                    total += lengths[i];
                    *sample++ = {total, t[i + 1], s};
                }
                t0 = t[4];
            }
        }
#endif
        for (; j + 1 <= spans; j += 2) {
            const double t1 = static_cast<double>(j) / spans;
            const double t2 = static_cast<double>(j + 1) / spans;
            const std::array<double, 2> lengths = ArcLengths(derivative, t0, t1, t2);
            total += lengths[0];
            *sample++ = {total, t1, s};
            total += lengths[1];
            *sample++ = {total, t2, s};
            t0 = t2;
        }
        if (j == spans) {
            const double t1 = static_cast<double>(j) / spans;
            total += ArcLength(derivative, t0, t1);
            *sample++ = {total, t1, s};
        }
        segmentLength[s] = total - segmentStart[s];
    }

    if (!(total > 1e-9) || !std::isfinite(total)) {
        // Nothing to walk along: one vertex where the path is, so callers still get a place.
        segments_.clear();
        samples_.clear();
        if (path.anchorCount() > 0) {
            glm::vec3 a = path.anchor(0).position;
            if (space_ == PathSpace::xz) a.y = 0.0f;
            origin_ = glm::vec3(transform * glm::vec4(a, 1.0f));
            const glm::vec3 t = NormalizedOr(linear * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1));
            points_.push_back(origin_);
            tangents_.push_back(t);
            normals_.push_back(glm::vec3(SquareTo(dvec3(up_), dvec3(t), AnyPerpendicular(t))));
            times_.push_back(0.0f);
        }
        closed_ = false;
        return;
    }
    length_ = static_cast<float>(total);

    const double minSpacing = total / kMaxVertices;
    const double useSpacing = std::max(static_cast<double>(spacing), minSpacing);
    // The small shrink keeps a length that is a whole number of spacings from gaining a vertex
    // through rounding.
    const double spans = std::ceil(total / useSpacing * (1.0 - 1e-6));
    const std::size_t n = closed_ ? static_cast<std::size_t>(std::max(3.0, spans))
                                  : static_cast<std::size_t>(std::max(1.0, spans)) + 1;
    const double step =
        closed_ ? total / static_cast<double>(n) : total / static_cast<double>(n - 1);
    step_ = static_cast<float>(step);

    std::vector<dvec3> x(n);
    std::vector<dvec3> t(n);
    std::vector<double> d(n);
    std::vector<Location> at(n);
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        d[i] = (!closed_ && i == n - 1) ? total : step * static_cast<double>(i);
        at[i] = Locate(d[i], &from);
        x[i] = CurvePoint(at[i]);
        t[i] = CurveTangent(at[i]);
    }
    // Points where the curve stops (coincident control points) borrow a neighbour's direction.
    for (std::size_t i = 1; i < n; ++i) {
        if (t[i] == dvec3(0.0)) t[i] = t[i - 1];
    }
    for (std::size_t i = n - 1; i-- > 0;) {
        if (t[i] == dvec3(0.0)) t[i] = t[i + 1];
    }
    for (auto& ti : t) {
        if (ti == dvec3(0.0))
            ti = dvec3(NormalizedOr(linear * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)));
    }

    std::vector<dvec3> nrm(n);
    const dvec3 up(up_);
    if (space_ == PathSpace::xz) {
        for (std::size_t i = 0; i < n; ++i)
            nrm[i] = SquareToElse(up, t[i], [&] { return AnyPerpendicular(t[i]); });
    } else {
        nrm[0] = SquareTo(up, t[0], AnyPerpendicular(t[0]));
        for (std::size_t i = 0; i + 1 < n; ++i)
            nrm[i + 1] = Transport(nrm[i], x[i], t[i], x[i + 1], t[i + 1]);
        // The transported frame can come back rolled: round a closed non-planar path it does
        // not meet itself, and out of a loop that drifts sideways it is no longer upright.
        // Spread the missing roll over the path's turns, so straight runs stay as they are.
        double mismatch = 0.0;
        if (closed_) {
            const dvec3 end = Transport(nrm[n - 1], x[n - 1], t[n - 1], x[0], t[0]);
            mismatch = SignedAngle(end, nrm[0], t[0]);
        } else if (path.uprightEnds() && std::abs(glm::dot(t[n - 1], up)) < 0.999) {
            const dvec3 upright = SquareTo(up, t[n - 1], nrm[n - 1]);
            mismatch = SignedAngle(nrm[n - 1], upright, t[n - 1]);
        }
        if (mismatch != 0.0) {
            // Cumulative turning up to each vertex (up to the join for a closed path).
            std::vector<double> turned(n + 1, 0.0);
            for (std::size_t i = 0; i + 1 < n; ++i)
                turned[i + 1] = turned[i] + AngleBetween(t[i], t[i + 1]);
            turned[n] = turned[n - 1] + (closed_ ? AngleBetween(t[n - 1], t[0]) : 0.0);
            const double whole = closed_ ? turned[n] : turned[n - 1];
            for (std::size_t i = 1; i < n; ++i) {
                const double share = whole > 1e-9 ? turned[i] / whole : d[i] / total;
                nrm[i] = Rotate(nrm[i], t[i], mismatch * share);
            }
        }
        const auto& anchors = path.anchors();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t s = at[i].segment;
            const double f = segmentLength[s] > 0.0
                                 ? std::clamp((d[i] - segmentStart[s]) / segmentLength[s], 0.0, 1.0)
                                 : 0.0;
            const double twist =
                anchors[s].twist + (anchors[path.SegmentEndAnchor(s)].twist - anchors[s].twist) * f;
            if (twist != 0.0) nrm[i] = Rotate(nrm[i], t[i], glm::radians(twist));
        }
    }

    points_.resize(n);
    tangents_.resize(n);
    normals_.resize(n);
    times_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        points_[i] = glm::vec3(x[i]);
        tangents_[i] = glm::vec3(t[i]);
        normals_[i] = glm::vec3(nrm[i]);
        times_[i] = static_cast<float>(d[i] / total);
    }
}

double VertexPath::Resolve(float d, EndOfPath end) const {
    const double len = length_;
    if (!std::isfinite(d) || len <= 0.0) return d > 0.0f ? len : 0.0;
    if (end == EndOfPath::loop) {
        const double r = d - std::floor(d / len) * len;
        return std::clamp(r, 0.0, len);
    }
    return std::clamp(static_cast<double>(d), 0.0, len);
}

VertexPath::Location VertexPath::Locate(double d, std::size_t* from) const {
    // Last sample at or before d. Segment boundaries appear twice with the same distance, so
    // the sample after it always lies in the same segment.
    auto it = samples_.begin();
    if (from) {
        // The next vertex lies a few samples on: walked to, not searched for.
        it += static_cast<std::ptrdiff_t>(*from);
        while (it != samples_.end() && !(d < it->distance))
            ++it;
    } else {
        it = std::upper_bound(samples_.begin(), samples_.end(), d,
                              [](double v, const Sample& s) { return v < s.distance; });
    }
    if (from && it != samples_.begin()) *from = static_cast<std::size_t>(it - samples_.begin()) - 1;
    if (it == samples_.begin()) return {samples_.front().segment, samples_.front().t};
    const Sample& a = *(it - 1);
    if (it == samples_.end()) return {a.segment, a.t};
    const Sample& b = *it;
    const double span = b.distance - a.distance;
    const double f = span > 0.0 ? (d - a.distance) / span : 0.0;
    return {a.segment, a.t + (b.t - a.t) * f};
}

glm::dvec3 VertexPath::CurvePoint(Location at) const {
    return Bezier(segments_[at.segment], at.t);
}

glm::dvec3 VertexPath::CurveTangent(Location at) const {
    const auto& p = segments_[at.segment];
    dvec3 v = BezierDerivative(p, at.t);
    const double scale = glm::length(p[3] - p[0]) + glm::length(p[1] - p[0]) + 1.0;
    if (glm::length(v) <= 1e-9 * scale) {
        // A handle on top of its anchor stops the curve there; its direction is the limit
        // from inside the segment.
        v = BezierDerivative(p, at.t < 0.5 ? at.t + 1e-4 : at.t - 1e-4);
        if (glm::length(v) <= 1e-9 * scale) v = p[3] - p[0];
    }
    const double len = glm::length(v);
    return len > 1e-12 ? v / len : dvec3(0.0);
}

glm::vec3 VertexPath::NormalAt(double d, glm::vec3 tangent) const {
    if (normals_.empty()) return up_;
    const std::size_t n = normals_.size();
    std::size_t i = 0;
    double f = 0.0;
    if (step_ > 0.0f) {
        const double x = d / step_;
        i = std::min(static_cast<std::size_t>(std::max(0.0, std::floor(x))), n - 1);
        f = std::clamp(x - static_cast<double>(i), 0.0, 1.0);
    }
    const std::size_t j = i + 1 < n ? i + 1 : (closed_ ? 0 : i);
    const dvec3 mixed = glm::mix(dvec3(normals_[i]), dvec3(normals_[j]), f);
    const dvec3 t(tangent);
    return glm::vec3(SquareToElse(mixed, t, [&] {
        return SquareToElse(dvec3(normals_[i]), t, [&] { return AnyPerpendicular(t); });
    }));
}

glm::vec3 VertexPath::PointAtDistance(float d, EndOfPath end) const {
    if (segments_.empty()) return points_.empty() ? origin_ : points_.front();
    return glm::vec3(CurvePoint(Locate(Resolve(d, end))));
}

glm::vec3 VertexPath::DirectionAtDistance(float d, EndOfPath end) const {
    if (segments_.empty()) return tangents_.empty() ? glm::vec3(0, 0, 1) : tangents_.front();
    const double at = Resolve(d, end);
    return DirectionAt(at, Locate(at));
}

glm::vec3 VertexPath::DirectionAt(double at, Location where) const {
    const dvec3 t = CurveTangent(where);
    if (t != dvec3(0.0)) return glm::vec3(t);
    // Fully degenerate spot: the nearest vertex knows a direction.
    const std::size_t i =
        std::min(static_cast<std::size_t>(at / step_ + 0.5), tangents_.size() - 1);
    return tangents_[i];
}

glm::vec3 VertexPath::NormalAtDistance(float d, EndOfPath end) const {
    if (segments_.empty()) return normals_.empty() ? up_ : normals_.front();
    return NormalAt(Resolve(d, end), DirectionAtDistance(d, end));
}

glm::quat VertexPath::RotationAtDistance(float d, EndOfPath end) const {
    const glm::vec3 forward = DirectionAtDistance(d, end);
    return math::LookRotation(forward, NormalAtDistance(d, end));
}

VertexPath::Placement VertexPath::PlacementAtDistance(float d, EndOfPath end) const {
    if (segments_.empty()) return {PointAtDistance(d, end), RotationAtDistance(d, end)};
    // The very steps of the two queries, each worked out once.
    const double at = Resolve(d, end);
    const Location where = Locate(at);
    const glm::vec3 forward = DirectionAt(at, where);
    return {glm::vec3(CurvePoint(where)), math::LookRotation(forward, NormalAt(at, forward))};
}

}  // namespace engine
