/*
 * Cuts a flat outline into triangles by walking three corners a, b, c around it and clipping b
 * whenever the three form an ear. Both Execute overloads run the same ear_clip and differ in index
 * type and in who owns the output. The square (0,0), (0,1), (1,1), (1,0) gives 0,1,2 and then
 * 0,2,3.
 */
#include "game/snow/triangulate.h"

#include <array>

namespace game {
namespace {

eng::Vec2 xy(const eng::Vec3& v) {
    return {v.x, v.y};
}

float corner_turn(eng::Vec2 A, eng::Vec2 B, eng::Vec2 C) {
    return (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
}

// Removal flags live on the stack for the outlines the clip shapes make (a dozen points); only a
// longer outline pays for a heap buffer.
class RemovedFlags {
  public:
    explicit RemovedFlags(std::size_t n) : n_(n) {
        if (n > small_.size()) large_.assign(n, 0);
    }
    char& operator[](std::size_t i) { return n_ > small_.size() ? large_[i] : small_[i]; }

  private:
    std::size_t n_;
    std::array<char, 64> small_{};
    std::vector<char> large_;
};

template <class Index>
void ear_clip(const std::vector<eng::Vec3>& v, std::vector<Index>& out) {
    out.clear();
    const std::size_t n = v.size();
    if (n < 3) return;
    if (n == 3) {
        out.insert(out.end(), {0, 1, 2});
        return;
    }
    RemovedFlags removed(n);
    std::size_t remaining = n;
    // Spent by each pass, ear or not, so an outline with no ear left still ends the loop.
    long budget = 3 * static_cast<long>(n);
    std::size_t a = 0, b = 1, c = 2;
    for (;;) {
        const eng::Vec2 A = xy(v[a]), B = xy(v[b]), C = xy(v[c]);
        // A clockwise or straight corner passes: A(0,0), B(0,1), C(1,0) turns by -1. The negated
        // test lets a NaN turn pass too.
        bool ear = !(corner_turn(A, B, C) > 0.0f);
        if (ear) {
            for (std::size_t k = 0; k < n; ++k) {
                if (k == a || k == b || k == c || removed[k]) continue;
                if (Triangulate::TriangleContainsPoint(A, B, C, xy(v[k]))) {
                    ear = false;
                    break;
                }
            }
        }
        if (ear) {
            out.push_back(static_cast<Index>(a));
            out.push_back(static_cast<Index>(b));
            out.push_back(static_cast<Index>(c));
            if (remaining == 3) return;
            removed[b] = 1;
            --remaining;
        } else {
            a = b;
        }
        // After an ear a stays and b is gone; otherwise a has moved up to b. Either way b and c
        // now advance to the next corners still present.
        b = c;
        std::size_t next = c;
        for (std::size_t step = 0; step < n; ++step) {
            next = (next + 1) % n;
            if (!removed[next]) break;
        }
        c = next;
        if (budget <= 0) return;
        --budget;
    }
}

}  // namespace

std::vector<std::int32_t> Triangulate::Execute(const std::vector<eng::Vec3>& vertices) {
    std::vector<std::int32_t> out;
    ear_clip(vertices, out);
    return out;
}

void Triangulate::Execute(const std::vector<eng::Vec3>& vertices, std::vector<std::uint32_t>& out) {
    ear_clip(vertices, out);
}

bool Triangulate::TriangleContainsPoint(eng::Vec2 A, eng::Vec2 B, eng::Vec2 C, eng::Vec2 P) {
    const float dAB = (B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x);
    const float dBC = (C.x - B.x) * (P.y - B.y) - (C.y - B.y) * (P.x - B.x);
    const float dCA = (A.x - C.x) * (P.y - C.y) - (A.y - C.y) * (P.x - C.x);
    // Accepts both windings, since the three signs need only agree.
    return (dAB > 0.0f && dBC > 0.0f && dCA > 0.0f) || (dAB < 0.0f && dBC < 0.0f && dCA < 0.0f);
}

bool Triangulate::TriangleIsClockwise(eng::Vec2 A, eng::Vec2 B, eng::Vec2 C) {
    return corner_turn(A, B, C) <= 0.0f;
}

}  // namespace game
