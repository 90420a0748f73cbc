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
    for (const DrawItem& i : items)
        if (i.source.get() == &source) return &i;
    return nullptr;
}

}  // namespace eng
