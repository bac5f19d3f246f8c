#pragma once

#include <QString>

namespace quillory::PlatformWords {

// How messages name the machine the program runs on: "Mac" on macOS, "computer" elsewhere, as in
// "on this Mac" or "This computer could not finish signing you in."
QString computer();

} // namespace quillory::PlatformWords
