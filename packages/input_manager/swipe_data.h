#pragma once
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"

namespace game::input_manager {

enum class SwipeDirection : int { Up = 0, Down = 1, Left = 2, Right = 3 };

const char* ToString(SwipeDirection direction);

// One detected swipe. StartPosition is where the pointer was released, EndPosition where it was
// pressed (the names are kept as the input package has always had them).
struct SwipeData {
    eng::Vec2 StartPosition{0.0f};
    eng::Vec2 EndPosition{0.0f};
    input_manager::SwipeDirection SwipeDirection = input_manager::SwipeDirection::Up;
    eng::Ref<eng::GameObject> AffectedObject;

    // Coordinates compare as floats (a NaN never equals anything); the objects must be the same
    // live object or both absent.
    friend bool operator==(const SwipeData& a, const SwipeData& b);
    // 32-bit wrapping hash: both zeros and every NaN hash alike.
    std::uint32_t GetHashCode() const;
    // "Direction Up StartPosition (100.00, 150.00) EndPosition (100.00, 100.00) AffectedObject ..."
    // with two decimals and a dot whatever the locale.
    std::string ToString() const;
};

// The hash of one float, as the record hash uses it.
std::uint32_t FloatHash(float value);

// The shared-asset kinds for swipe records. They carry no logic of their own.
using SwipeDataPair = eng::ValuePair<SwipeData>;
using SwipeDataEvent = eng::Channel<SwipeData>;
using SwipeDataPairEvent = eng::Channel<SwipeDataPair>;
using SwipeDataVariable = eng::Variable<SwipeData>;
using SwipeDataConstant = eng::Constant<SwipeData>;
using SwipeDataReference = eng::ValueRef<SwipeData>;
using SwipeDataValueList = eng::ValueList<SwipeData>;

// Forwards every swipe raised on `Event` to `Response` while enabled.
class SwipeDataEventListener : public eng::Component {
  public:
    SwipeDataEvent* Event = nullptr;
    eng::Delegate<const SwipeData&> Response;

    void on_enable() override;
    void on_disable() override;

  private:
    void OnEventRaised(const SwipeData& data) { Response.raise(data); }
    bool registered_ = false;
};

// Writes each swipe it hears into a variable (a setter bound in the scene).
class SwipeDataVariableSetter : public eng::Component {
  public:
    SwipeDataEvent* Event = nullptr;
    SwipeDataVariable* Variable = nullptr;

    void on_enable() override;
    void on_disable() override;

  private:
    void OnEventRaised(const SwipeData& data) {
        if (Variable) Variable->set(data);
    }
    bool registered_ = false;
};

}  // namespace game::input_manager
