#pragma once
// The asset database: assets by name, so that the main scene and the level templates share one
// asset by naming it. Owns its assets for its whole life.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/shared/asset.h"

namespace eng {

class AssetDatabase {
  public:
    // The asset of that name and type, created on first use. A name already used by an asset of
    // another type is a programmer error: it is logged and a null pointer returned.
    template <class T, class... Args>
    T* get_or_create(const std::string& name, Args&&... args) {
        auto it = assets_.find(name);
        if (it != assets_.end()) {
            T* t = dynamic_cast<T*>(it->second.get());
            if (!t) log::error("asset \"" + name + "\" exists with another type");
            return t;
        }
        auto a = std::make_unique<T>(name, std::forward<Args>(args)...);
        T* raw = a.get();
        order_.push_back(raw);
        assets_.emplace(name, std::move(a));
        return raw;
    }
    // The asset of that name and type, or null.
    template <class T>
    T* find(std::string_view name) const {
        auto it = assets_.find(std::string(name));
        return it == assets_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    // The first asset of type T in the order the assets were created, or null.
    template <class T>
    T* find_first() const {
        for (Asset* a : order_)
            if (T* t = dynamic_cast<T*>(a)) return t;
        return nullptr;
    }
    bool contains(std::string_view name) const { return assets_.count(std::string(name)) != 0; }
    std::size_t size() const { return assets_.size(); }

  private:
    std::unordered_map<std::string, std::unique_ptr<Asset>> assets_;
    std::vector<Asset*> order_;
};

}  // namespace eng
