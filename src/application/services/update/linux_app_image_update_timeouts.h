#pragma once

#include <chrono>

namespace quillory {

// How long the AppImage self-update waits on its processes and servers.
struct LinuxAppImageUpdateTimeouts {
    std::chrono::milliseconds processWait{45'000};
    std::chrono::milliseconds killWait{5'000};
    std::chrono::milliseconds network{10'000};
};

} // namespace quillory
