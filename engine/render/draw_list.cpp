/*
 * Answers questions about a built draw list by scanning its items, and picks the depth comparison
 * for a single item.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/scene/component.h"

namespace eng {

std::size_t DrawList::count(DrawQueue q) const {
    return static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [q](const DrawItem& i) { return i.queue == q; }));
}

std::size_t DrawList::count_from(const Component& source) const {
    return static_cast<std::size_t>(std::count_if(
        items.begin(), items.end(), [&](const DrawItem& i) { return i.source.get() == &source; }));
}

const DrawItem* DrawList::first_from(const Component& source) const {
    // The result points into items, so it must not be kept once the list is cleared or grows.
    for (const DrawItem& i : items)
        if (i.source.get() == &source) return &i;
    return nullptr;
}

CompareFunction depth_test(const DrawItem& item) {
    const CompareFunction fallback =
        item.queue == DrawQueue::Overlay ? CompareFunction::Always : CompareFunction::LessEqual;
    if (!item.material) return fallback;
    const int v = item.material->get_int(material_property::kZTest, 0);
    // The range test relies on Never and Always being the lowest and highest enumerators; a number
    // outside them takes the fallback instead of being cast.
    const bool known = v >= static_cast<int>(CompareFunction::Never) &&
                       v <= static_cast<int>(CompareFunction::Always);
    return known ? static_cast<CompareFunction>(v) : fallback;
}

}  // namespace eng
