#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace quillory {

// Reads the fields of a snapshot of the change feed by the rules of the snapshot applier. A
// missing key reads as null; a value that breaks its rule is a FormatError reading
// `sync pull snapshot field "<key>" <rule>`, so a snapshot with several faults fails on the first
// field its reader asks for.
class SyncSnapshotFields {
public:
    explicit SyncSnapshotFields(const nlohmann::ordered_json& snapshot)
        : snapshot_(snapshot)
    {
    }

    QString requiredString(std::string_view key) const;
    std::optional<QString> nullableString(std::string_view key) const;
    bool requiredBoolean(std::string_view key) const;
    qint64 requiredInteger(std::string_view key) const;
    std::optional<qint64> nullableInteger(std::string_view key) const;
    // An integer, an integral number, or a text holding an integer (decimal, or hexadecimal after
    // "0x") or an ISO-8601 date-time (local time without a zone), as UTC milliseconds.
    qint64 requiredTimestamp(std::string_view key) const;
    std::optional<qint64> nullableTimestamp(std::string_view key) const;

    // A task's "projectId": the text, or "project_no_project" when missing or null.
    QString projectId() const;

private:
    const nlohmann::ordered_json* value(std::string_view key) const;
    [[noreturn]] static void reject(std::string_view key, const char* rule);

    const nlohmann::ordered_json& snapshot_;
};

} // namespace quillory
