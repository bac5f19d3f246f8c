/*
 * Small helpers shared by storage tests; PrintTo sits in the global namespace because GoogleTest
 * finds it through the namespace of its QString argument.
 */
#pragma once

#include "core/id_generator.h"

#include "support/run_to_completion.h"
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <ostream>
#include <type_traits>

// Readable failure messages for the texts these tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace quillory::testing {

// The 32-byte digest becomes 64 lowercase hex digits.
inline QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Hands out the given identifiers in order.
class ScriptedIdGenerator final : public IdGenerator {
public:
    explicit ScriptedIdGenerator(QStringList ids)
        : ids_(std::move(ids))
    {
    }
    // Each call uses up one identifier, so the list must hold at least as many as the code under
    // test asks for.
    QString newId() override { return ids_.takeFirst(); }

private:
    QStringList ids_;
};

inline void makeSymlink(const QString& target, const QString& linkPath)
{
    // link() reports failure, such as an existing linkPath, just by returning false; throwing
    // stops the test at its setup.
    if (!QFile::link(target, linkPath)) {
        throw std::runtime_error("could not create symbolic link " + linkPath.toStdString());
    }
}

} // namespace quillory::testing
