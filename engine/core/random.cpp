#include "engine/core/random.h"

namespace eng {
Random& Random::gameplay() {
    static Random r(0x5EED0001ull);
    return r;
}
Random& Random::cosmetic() {
    static Random r(0x5EED0002ull);
    return r;
}
}  // namespace eng
