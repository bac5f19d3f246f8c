/*
 * Writes JSON piece by piece into a string the caller owns, with the flag needsComma_ as its only
 * memory of position. Opening brackets, keys and values first pass through separate() and then set
 * the flag for what follows. Nesting isn't tracked, so the caller must balance begin and end calls
 * and write a key before each member's value.
 */
#include "infrastructure/network/sync/sync_json_writer.h"

#include <QByteArray>

namespace quillory::sync_wire {

void JsonTextWriter::separate()
{
    if (needsComma_) {
        out_.push_back(',');
    }
}

JsonTextWriter& JsonTextWriter::beginObject()
{
    separate();
    out_.push_back('{');
    // A first member gets no comma: key a, value 1, key b, value 2 gives {"a":1,"b":2}.
    needsComma_ = false;
    return *this;
}

JsonTextWriter& JsonTextWriter::endObject()
{
    out_.push_back('}');
    // The closed object counts as a finished value of its parent, so a following sibling gets its
    // comma.
    needsComma_ = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::beginArray()
{
    separate();
    out_.push_back('[');
    needsComma_ = false;
    return *this;
}

JsonTextWriter& JsonTextWriter::endArray()
{
    out_.push_back(']');
    needsComma_ = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::key(std::string_view name)
{
    separate();
    out_.push_back('"');
    appendEscaped(name);
    out_.append("\":");
    // Keeps a comma from landing between the colon and the value; writing the value sets the flag
    // again.
    needsComma_ = false;
    return *this;
}

JsonTextWriter& JsonTextWriter::value(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return value(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

JsonTextWriter& JsonTextWriter::value(std::string_view text)
{
    separate();
    out_.push_back('"');
    appendEscaped(text);
    out_.push_back('"');
    needsComma_ = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::value(qint64 number)
{
    separate();
    out_.append(std::to_string(number));
    needsComma_ = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::value(const std::optional<QString>& text)
{
    return text ? value(*text) : null();
}

JsonTextWriter& JsonTextWriter::value(const std::optional<qint64>& number)
{
    return number ? value(*number) : null();
}

JsonTextWriter& JsonTextWriter::value(const nlohmann::ordered_json& json)
{
    separate();
    out_.append(json.dump());
    needsComma_ = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::null()
{
    separate();
    out_.append("null");
    needsComma_ = true;
    return *this;
}

// The text isn't checked, so it must be one complete JSON value.
JsonTextWriter& JsonTextWriter::raw(std::string_view json)
{
    separate();
    out_.append(json);
    needsComma_ = true;
    return *this;
}

void JsonTextWriter::appendEscaped(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        // Copies the plain run before this byte in one go. Bytes from 0x80 up count as plain, so
        // UTF-8 sequences pass through whole.
        out_.append(text.substr(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        switch (byte) {
        case '"':
            out_.append("\\\"");
            break;
        case '\\':
            out_.append("\\\\");
            break;
        case '\b':
            out_.append("\\b");
            break;
        case '\f':
            out_.append("\\f");
            break;
        case '\n':
            out_.append("\\n");
            break;
        case '\r':
            out_.append("\\r");
            break;
        case '\t':
            out_.append("\\t");
            break;
        default:
            out_.append("\\u00");
            out_.push_back(hex[byte >> 4]);
            out_.push_back(hex[byte & 0xF]);
        }
    }
    out_.append(text.substr(plainFrom));
}

} // namespace quillory::sync_wire
