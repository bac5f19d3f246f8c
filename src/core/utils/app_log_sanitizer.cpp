/*
 * Walks a JSON value recursively and returns a copy in which long strings are shortened.
 * sanitizeDetails() first makes sure that the outermost value is an object, then leaves the rest
 * to sanitizeValue().
 */
#include "core/utils/app_log_sanitizer.h"

#include "core/utils/text_normalizer.h"

#include <QString>

namespace quillory {

LogDetails AppLogSanitizer::sanitizeValue(const LogDetails& value)
{
    if (value.is_string()) {
        const auto& utf8 = value.get_ref<const std::string&>();
        // Fewer bytes than the limit means fewer UTF-16 units too; skip the conversion.
        if (utf8.size() <= static_cast<std::size_t>(kMaxTextLength)) {
            return value;
        }
        // The limit counts UTF-16 units, not bytes: 300 two-byte characters take 600 bytes but
        // only 300 units, and stay whole.
        const QString text = QString::fromStdString(utf8);
        if (text.size() <= kMaxTextLength) {
            return value;
        }
        const int keep = TextNormalizer::safeCutPosition(text, kMaxTextLength);
        // The dots come on top of the kept units and are not counted in keep.
        return (text.left(keep) + QStringLiteral("...")).toStdString();
    }
    if (value.is_object()) {
        LogDetails result = LogDetails::object();
        for (const auto& [key, item] : value.items()) {
            result[key] = sanitizeValue(item);
        }
        return result;
    }
    if (value.is_array()) {
        LogDetails result = LogDetails::array();
        for (const auto& item : value) {
            result.push_back(sanitizeValue(item));
        }
        return result;
    }
    return value;
}

LogDetails AppLogSanitizer::sanitizeDetails(const LogDetails& details)
{
    if (details.is_null()) {
        return LogDetails::object();
    }
    if (!details.is_object()) {
        LogDetails wrapped = LogDetails::object();
        // A bare 5 becomes {"value": 5}, so callers can rely on getting an object.
        wrapped["value"] = sanitizeValue(details);
        return wrapped;
    }
    return sanitizeValue(details);
}

} // namespace quillory
