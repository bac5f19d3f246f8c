#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quillory::sync_wire {

// Appends JSON text straight to a buffer, byte for byte as nlohmann's dump() writes the same
// values (no blanks, UTF-8 kept, control characters escaped), so that a message can be written
// without building its document first.
class JsonTextWriter {
public:
    explicit JsonTextWriter(std::string& out)
        : out_(out)
    {
    }

    JsonTextWriter& beginObject();
    JsonTextWriter& endObject();
    JsonTextWriter& beginArray();
    JsonTextWriter& endArray();
    // The separator before a member or element is written as needed.
    JsonTextWriter& key(std::string_view name);
    JsonTextWriter& value(const QString& text);
    JsonTextWriter& value(std::string_view text);
    JsonTextWriter& value(qint64 number);
    JsonTextWriter& value(const std::optional<QString>& text);
    JsonTextWriter& value(const std::optional<qint64>& number);
    JsonTextWriter& value(const nlohmann::ordered_json& json);
    JsonTextWriter& null();
    // Already-written JSON text, placed as one value.
    JsonTextWriter& raw(std::string_view json);

private:
    void separate();
    void appendEscaped(std::string_view text);

    std::string& out_;
    bool needsComma_ = false;
};

} // namespace quillory::sync_wire
