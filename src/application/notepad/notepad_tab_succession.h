#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// Which task becomes selected when the selected one's tab or group closes, among the task bar's
// tasks in order.
class NotepadTabSuccession {
public:
    NotepadTabSuccession() = delete;

    // The tab right after the closed one, else the one right before; none when it was the only one.
    static std::optional<QString> afterClosingTab(const QStringList& order, const QString& closedId);
    // The first tab after the group's last, else the last one before the group's first; none when
    // the group held every tab.
    static std::optional<QString> afterClosingGroup(const QStringList& order, const QSet<QString>& groupIds);
};

} // namespace quillory
