#pragma once

#include <QMimeData>
#include <QString>

#include <optional>

namespace quillory {

// What a dragged notepad task carries: its id under a type of its own, so that drop targets
// accept nothing else.
namespace notepad_task_drag {

inline const QString kMimeType = QStringLiteral("application/x-quillory-notepad-task");

inline QMimeData* mimeDataFor(const QString& conversationId)
{
    auto* data = new QMimeData;
    data->setData(kMimeType, conversationId.toUtf8());
    return data;
}

inline std::optional<QString> conversationIdOf(const QMimeData* data)
{
    if (data == nullptr || !data->hasFormat(kMimeType)) {
        return std::nullopt;
    }
    return QString::fromUtf8(data->data(kMimeType));
}

} // namespace notepad_task_drag
} // namespace quillory
