#pragma once

#include <QString>
#include <QTemporaryDir>

namespace quillory::testing {

// A fresh, empty directory that stands in for the application-support directory of one test.
// It is removed with everything in it when the fixture goes.
class TemporaryStorageRoot {
public:
    TemporaryStorageRoot();

    bool isValid() const { return directory_.isValid(); }
    QString path() const { return directory_.path(); }
    QString filePath(const QString& relativePath) const { return directory_.filePath(relativePath); }

    // Writes `content` to `relativePath` below the root, creating parent directories.
    void writeFile(const QString& relativePath, const QByteArray& content) const;
    QByteArray readFile(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;

private:
    QTemporaryDir directory_;
};

} // namespace quillory::testing
