#pragma once

#include <nlohmann/json.hpp>

namespace quillory {

// Details of one log entry: a JSON object whose keys keep their insertion order.
using LogDetails = nlohmann::ordered_json;

} // namespace quillory
