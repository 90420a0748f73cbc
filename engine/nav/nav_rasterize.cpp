#include "engine/nav/nav_rasterize.h"

#include <recastnavigation/Recast.h>
#include <recastnavigation/RecastAlloc.h>

#include <cmath>

namespace eng {

// Recast's triangle rasteriser (RecastRasterization.cpp, zlib licence), step for step and in the
// same float arithmetic, except that the spans are written to `out` instead of the heightfield:
// adding them afterwards in the same order gives the very heightfield Recast would have built.
namespace {

// Splits a convex polygon at the plane where the given axis equals x: out1 gets the side at or
// below x, out2 the side at or above it. The outputs must not overlap the input, which is still
// read while they are written.
void divide_poly(const float* in, int nin, float* out1, int* nout1, float* out2, int* nout2,
                 float x, int axis) {
    float d[12];
    for (int i = 0; i < nin; ++i) d[i] = x - in[i * 3 + axis];
    int m = 0, n = 0;
    for (int i = 0, j = nin - 1; i < nin; j = i, ++i) {
        const bool ina = d[j] >= 0;
        const bool inb = d[i] >= 0;
        if (ina != inb) {
            // The two distances lie on different sides, so the divisor is never zero. With d[j] =
            // 3 and d[i] = -1, s is 0.75 and the new corner lies three quarters of the way from j
            // to i.
            const float s = d[j] / (d[j] - d[i]);
            out1[m * 3 + 0] = in[j * 3 + 0] + (in[i * 3 + 0] - in[j * 3 + 0]) * s;
            out1[m * 3 + 1] = in[j * 3 + 1] + (in[i * 3 + 1] - in[j * 3 + 1]) * s;
            out1[m * 3 + 2] = in[j * 3 + 2] + (in[i * 3 + 2] - in[j * 3 + 2]) * s;
            rcVcopy(out2 + n * 3, out1 + m * 3);
            m++;
            n++;
            // When d[i] is 0 the crossing point just written is corner i itself, so neither branch
            // copies it again.
            if (d[i] > 0) {
                rcVcopy(out1 + m * 3, in + i * 3);
                m++;
            } else if (d[i] < 0) {
                rcVcopy(out2 + n * 3, in + i * 3);
                n++;
            }
        } else {
            if (d[i] >= 0) {
                rcVcopy(out1 + m * 3, in + i * 3);
                m++;
                // A corner exactly on the plane falls through and is copied to out2 as well, so
                // both halves keep it.
                if (d[i] != 0) continue;
            }
            rcVcopy(out2 + n * 3, in + i * 3);
            n++;
        }
    }
    *nout1 = m;
    *nout2 = n;
}

// A piece's height range [smin, smax] above the grid's floor as span heights, as Recast's
// rasteriser clamps it; false when the piece lies wholly below the floor or above the top `by`.
bool span_heights(float smin, float smax, float by, float ich, std::uint16_t& lo,
                  std::uint16_t& hi) {
    if (smax < 0.0f || smin > by) return false;
    if (smin < 0.0f) smin = 0;
    if (smax > by) smax = by;
    lo = static_cast<std::uint16_t>(
        rcClamp(static_cast<int>(floorf(smin * ich)), 0, RC_SPAN_MAX_HEIGHT));
    hi = static_cast<std::uint16_t>(
        rcClamp(static_cast<int>(ceilf(smax * ich)), static_cast<int>(lo) + 1, RC_SPAN_MAX_HEIGHT));
    return true;
}

}  // namespace

void rasterize_spans(const float* v0, const float* v1, const float* v2, const SpanGrid& g,
                     std::vector<NavSpan>& out) {
    const float* bmin = g.bmin;
    const float* bmax = g.bmax;
    const float cs = g.cs;
    const float ics = 1.0f / g.cs;
    const float ich = 1.0f / g.ch;
    const int w = g.w, h = g.h;
    float tmin[3], tmax[3];
    const float by = bmax[1] - bmin[1];
    rcVcopy(tmin, v0);
    rcVcopy(tmax, v0);
    rcVmin(tmin, v1);
    rcVmin(tmin, v2);
    rcVmax(tmax, v1);
    rcVmax(tmax, v2);
    if (tmin[0] > bmax[0] || tmax[0] < bmin[0] || tmin[1] > bmax[1] || tmax[1] < bmin[1] ||
        tmin[2] > bmax[2] || tmax[2] < bmin[2])
        return;
    int y0 = static_cast<int>((tmin[2] - bmin[2]) * ics);
    int y1 = static_cast<int>((tmax[2] - bmin[2]) * ics);
    y0 = rcClamp(y0, 0, h - 1);
    y1 = rcClamp(y1, 0, h - 1);
    float buf[12 * 3 * 4];
    float *in = buf, *inrow = buf + 12 * 3, *p1 = inrow + 12 * 3, *p2 = p1 + 12 * 3;
    const bool flat = v0[1] == v1[1] && v1[1] == v2[1];
    rcVcopy(&in[0], v0);
    rcVcopy(&in[1 * 3], v1);
    rcVcopy(&in[2 * 3], v2);
    int nvrow = 0, nv_in = 3;
    for (int y = y0; y <= y1; ++y) {
        const float cz = bmin[2] + static_cast<float>(y) * cs;
        divide_poly(in, nv_in, inrow, &nvrow, p1, &nv_in, cz + cs, 2);
        rcSwap(in, p1);
        if (nvrow < 3) continue;
        float min_x = inrow[0], max_x = inrow[0];
        for (int i = 1; i < nvrow; ++i) {
            if (min_x > inrow[i * 3]) min_x = inrow[i * 3];
            if (max_x < inrow[i * 3]) max_x = inrow[i * 3];
        }
        int x0 = static_cast<int>((min_x - bmin[0]) * ics);
        int x1 = static_cast<int>((max_x - bmin[0]) * ics);
        x0 = rcClamp(x0, 0, w - 1);
        x1 = rcClamp(x1, 0, w - 1);
        int nv = 0, nv2 = nvrow;
        if (flat) {
            // Every clipped piece of a flat triangle lies at its height, and each cell strictly
            // between the row's first and last is covered. Those two are clipped as the loop
            // below would: the last one from a single split at the line before it, which gives
            // the same vertices there (the cut points sit a whole cell from its far line).
            std::uint16_t ismin = 0, ismax = 0;
            if (!span_heights(v0[1] - bmin[1], v0[1] - bmin[1], by, ich, ismin, ismax)) continue;
            auto line = [&](int x) { return bmin[0] + static_cast<float>(x) * cs + cs; };
            auto add = [&](int x) {
                out.push_back(
                    {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), ismin, ismax});
            };
            divide_poly(inrow, nvrow, p1, &nv, p2, &nv2, line(x0), 0);
            if (nv >= 3) add(x0);
            if (x1 == x0) continue;
            for (int x = x0 + 1; x < x1; ++x) add(x);
            float last[12 * 3];
            int nlast = 0;
            divide_poly(inrow, nvrow, p1, &nv, p2, &nv2, line(x1 - 1), 0);
            divide_poly(p2, nv2, p1, &nv, last, &nlast, line(x1), 0);
            if (nv >= 3) add(x1);
            continue;
        }
        for (int x = x0; x <= x1; ++x) {
            const float cx = bmin[0] + static_cast<float>(x) * cs;
            divide_poly(inrow, nv2, p1, &nv, p2, &nv2, cx + cs, 0);
            rcSwap(inrow, p2);
            if (nv < 3) continue;
            float smin = p1[1], smax = p1[1];
            for (int i = 1; i < nv; ++i) {
                smin = rcMin(smin, p1[i * 3 + 1]);
                smax = rcMax(smax, p1[i * 3 + 1]);
            }
            std::uint16_t ismin = 0, ismax = 0;
            if (!span_heights(smin - bmin[1], smax - bmin[1], by, ich, ismin, ismax)) continue;
            out.push_back(
                {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), ismin, ismax});
        }
    }
}

// Recast's span insertion (addSpan and allocSpan, same file), inlined for the replay of cached
// spans: the same merging, so the heightfield is the one rcAddSpan would build.
namespace {

rcSpan* alloc_span(rcHeightfield& hf) {
    // Refills when the list is empty or down to its last node. The new pool is linked into
    // hf.pools, so its memory belongs to the heightfield.
    if (!hf.freelist || !hf.freelist->next) {
        auto* pool = static_cast<rcSpanPool*>(rcAlloc(sizeof(rcSpanPool), RC_ALLOC_PERM));
        if (!pool) return nullptr;
        pool->next = hf.pools;
        hf.pools = pool;
        rcSpan* freelist = hf.freelist;
        rcSpan* head = &pool->items[0];
        rcSpan* it = &pool->items[RC_SPANS_PER_POOL];
        // Links the items from last to first in front of the old list, so nodes are handed out in
        // ascending address order.
        do {
            --it;
            it->next = freelist;
            freelist = it;
        } while (it != head);
        hf.freelist = it;
    }
    rcSpan* it = hf.freelist;
    hf.freelist = hf.freelist->next;
    return it;
}

}  // namespace

bool add_span(rcHeightfield& hf, int x, int y, unsigned smin, unsigned smax, unsigned char area,
              int flag_merge_thr) {
    const int idx = x + y * hf.width;
    rcSpan* s = alloc_span(hf);
    if (!s) return false;
    s->smin = smin;
    s->smax = smax;
    s->area = area;
    s->next = nullptr;
    if (!hf.spans[idx]) {
        hf.spans[idx] = s;
        return true;
    }
    rcSpan* prev = nullptr;
    rcSpan* cur = hf.spans[idx];
    while (cur) {
        // Both tests are strict, so spans that merely touch are merged too: 2 to 5 and 5 to 8
        // become 2 to 8.
        if (cur->smin > s->smax) {
            break;
        } else if (cur->smax < s->smin) {
            prev = cur;
            cur = cur->next;
        } else {
            if (cur->smin < s->smin) s->smin = cur->smin;
            if (cur->smax > s->smax) s->smax = cur->smax;
            // s->smax is already the merged top here. With a threshold of 1, a new top of 10 over
            // an old one of 6 differs by 4 and keeps the new area; an old top of 10 over a new 6
            // differs by 0, so the larger area wins.
            if (rcAbs(static_cast<int>(s->smax) - static_cast<int>(cur->smax)) <= flag_merge_thr)
                s->area = rcMax(s->area, cur->area);
            rcSpan* next = cur->next;
            cur->next = hf.freelist;  // freeSpan
            hf.freelist = cur;
            if (prev)
                prev->next = next;
            else
                hf.spans[idx] = next;
            cur = next;
        }
    }
    // prev is the last span wholly below the new one, so linking behind it keeps the column sorted
    // from bottom to top.
    if (prev) {
        s->next = prev->next;
        prev->next = s;
    } else {
        s->next = hf.spans[idx];
        hf.spans[idx] = s;
    }
    return true;
}

}  // namespace eng
