/*
 * Labels the operating system from what uname() reports, or "unknown" when that call fails.
 */
#include "engine/core/build_info.h"

#include <sys/utsname.h>

namespace eng {

std::string BuildInfo::operating_system() {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

}  // namespace eng
