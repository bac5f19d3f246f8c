#pragma once

#include "core/id_generator.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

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
    QString newId() override { return ids_.takeFirst(); }

private:
    QStringList ids_;
};

// QCoro::waitFor never returns when the task throws (and needs a default-constructible result),
// so the outcome is carried out of the nested event loop and rethrown here.
template <typename T> T runTask(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        auto capture = [](QCoro::Task<T> inner) -> QCoro::Task<std::exception_ptr> {
            try {
                co_await std::move(inner);
                co_return nullptr;
            } catch (...) {
                co_return std::current_exception();
            }
        };
        if (const std::exception_ptr error = QCoro::waitFor(capture(std::move(task)))) {
            std::rethrow_exception(error);
        }
    } else {
        struct Outcome {
            std::optional<T> value;
            std::exception_ptr error;
        };
        auto capture = [](QCoro::Task<T> inner) -> QCoro::Task<Outcome> {
            try {
                T value = co_await std::move(inner);
                co_return Outcome{std::move(value), nullptr};
            } catch (...) {
                co_return Outcome{std::nullopt, std::current_exception()};
            }
        };
        Outcome outcome = QCoro::waitFor(capture(std::move(task)));
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        return std::move(*outcome.value);
    }
}

inline void makeSymlink(const QString& target, const QString& linkPath)
{
    if (!QFile::link(target, linkPath)) {
        throw std::runtime_error("could not create symbolic link " + linkPath.toStdString());
    }
}

} // namespace quillory::testing
