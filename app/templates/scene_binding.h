#pragma once
// The scene's binding of a channel to an operation: listens while the component lives. Used where
// an operation of a level object follows a channel of the main scene.
#include <functional>

#include "engine/scene/component.h"
#include "engine/shared/asset.h"

namespace plow {

class ChannelBinding : public eng::Behaviour {
  public:
    eng::Channel<>* channel = nullptr;
    std::function<void()> action;

    void on_create() override {
        if (channel)
            channel->add_listener(this, this, [this] {
                if (action) action();
            });
    }
    void on_destroy() override {
        if (channel) channel->remove_listener(this, this);
    }
};

}  // namespace plow
