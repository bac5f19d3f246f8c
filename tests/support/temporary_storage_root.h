#pragma once

#include <QString>
#include <QTemporaryDir>

namespace quillory::testing {

// A fresh, empty directory that stands in for the application-support directory of one test.
// It is removed with everything in it when the fixture goes.
class TemporaryStorageRoot {
public:
    TemporaryStorageRoot();

    bool isValid() const { return valid_; }
    QString path() const { return root_; }
    QString filePath(const QString& relativePath) const { return root_ + QLatin1Char('/') + relativePath; }

    // Writes `content` to `relativePath` below the root, creating parent directories.
    void writeFile(const QString& relativePath, const QByteArray& content) const;
    QByteArray readFile(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;

private:
    // The program keeps some files beside its root (the restore marker): the root is a directory
    // of its own inside the temporary one, so that tests running side by side never share them.
    QTemporaryDir directory_;
    QString root_;
    bool valid_ = false;
};

} // namespace quillory::testing
