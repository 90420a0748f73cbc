#include "engine/core/random.h"

namespace eng {
Random& Random::gameplay() {
    thread_local Random r(0x5EED0001ull);  // per thread: worlds on other threads draw their own
    return r;
}
Random& Random::cosmetic() {
    thread_local Random r(0x5EED0002ull);
    return r;
}
}  // namespace eng
