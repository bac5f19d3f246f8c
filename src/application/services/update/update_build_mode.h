#pragma once

namespace quillory {

// The kind of build; shipped builds are `release`.
enum class UpdateBuildMode { debug, profile, release };

} // namespace quillory
