#pragma once

#include "infrastructure/preferences/preference_store.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace quillory {

class AppLogger;
class BackgroundFileWriter;

// How a store's changes reach its file.
enum class PreferenceWrites {
    // Within the change, which throws PreferenceStoreError when the file could not be written.
    immediate,
    // On a writer thread of the store's own (BackgroundFileWriter), the latest content winning,
    // so that no change waits for the disk; a failure is logged, and the store's destructor and
    // waitForWrites() wait for the write in flight. The program's own store.
    inBackground,
};

// The preference store of the program: one JSON object file, read once when the store is made and
// rewritten whole and atomically (AtomicFileWriter) on every change. Values keep their JSON types:
// bool, integer, floating-point number, string, array of strings.
//
// A file that is missing or unreadable counts as an empty store; it is replaced by the first write.
// A file that cannot be parsed as a JSON object, or that is nested deeper than 32 levels or larger
// than 4 MiB (no file this store writes comes near either), is kept aside as "<name>.corrupt"
// (replacing an older one), so that the user's readable settings can still be recovered by hand,
// and a warning is logged; the store starts empty. A failed write leaves both the file and the values held in memory
// as they were; written in the background, the values held in memory are the new ones (the next
// change writes them all again) and the failure is logged ("preferences could not be saved").
class JsonFilePreferenceStore final : public PreferenceStore {
public:
    // "preferences.json" in the application-support directory (QStandardPaths::AppDataLocation).
    static QString defaultFilePath();

    // The logger hears about a file that had to be kept aside, and about a failed write in the
    // background; none keeps quiet.
    explicit JsonFilePreferenceStore(QString filePath = defaultFilePath(), AppLogger* logger = nullptr,
                                     PreferenceWrites writes = PreferenceWrites::immediate);
    ~JsonFilePreferenceStore() override;

    const QString& filePath() const { return filePath_; }

    bool containsKey(const QString& key) const override;
    QStringList keys() const override;

    std::optional<bool> getBool(const QString& key) const override;
    std::optional<qint64> getInt(const QString& key) const override;
    std::optional<double> getDouble(const QString& key) const override;
    std::optional<QString> getString(const QString& key) const override;
    std::optional<QStringList> getStringList(const QString& key) const override;

    void setBool(const QString& key, bool value) override;
    void setInt(const QString& key, qint64 value) override;
    void setDouble(const QString& key, double value) override;
    void setString(const QString& key, const QString& value) override;
    void setStringList(const QString& key, const QStringList& value) override;

    void remove(const QString& key) override;
    void clear() override;

    void waitForWrites() override;

private:
    const nlohmann::ordered_json* find(const QString& key) const;
    void put(const QString& key, nlohmann::ordered_json value);
    void commit(nlohmann::ordered_json next);

    QString filePath_;
    nlohmann::ordered_json values_;
    std::unique_ptr<BackgroundFileWriter> writer_;
};

} // namespace quillory
