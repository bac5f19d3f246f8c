#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace quillory {

// The key-value store of the user's small settings (theme, wallpaper, window placement, ...).
// A value is read back only as the type it was written with; a missing key or a value of another
// type reads as absent, so callers fall back to their defaults without an error.
// Writes fail with PreferenceStoreError when the value cannot be stored durably.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual bool containsKey(const QString& key) const = 0;
    virtual QStringList keys() const = 0;

    virtual std::optional<bool> getBool(const QString& key) const = 0;
    virtual std::optional<qint64> getInt(const QString& key) const = 0;
    // Integers are numbers too and read as doubles.
    virtual std::optional<double> getDouble(const QString& key) const = 0;
    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual std::optional<QStringList> getStringList(const QString& key) const = 0;

    virtual void setBool(const QString& key, bool value) = 0;
    virtual void setInt(const QString& key, qint64 value) = 0;
    virtual void setDouble(const QString& key, double value) = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void setStringList(const QString& key, const QStringList& value) = 0;

    virtual void remove(const QString& key) = 0;
    // Removes every key.
    virtual void clear() = 0;

    // Returns once every change made so far is on disk, or its failure reported: a store that
    // writes in the background is waited for before the process goes.
    virtual void waitForWrites() {}
};

} // namespace quillory
