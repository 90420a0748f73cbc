// Touch scripts: any text gives a script or one error; an accepted script feeds its touches in
// time order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/autoplay/touch_script.h"
#include "engine/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto r = plow::ParseTouchScript(text, "fuzz.json");
    if (!r) {
        if (r.error().file != "fuzz.json") std::abort();
        return 0;
    }
    eng::ScriptedInput& s = r.value().script;
    const auto& events = s.events();
    for (std::size_t i = 1; i < events.size(); ++i)
        if (events[i].time < events[i - 1].time) std::abort();
    eng::Input input;
    s.feed(input, r.value().seconds);
    return 0;
}
