#pragma once

#include "domain/models/dialog_list_item.h"
#include "infrastructure/database/keyed_list_changes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace quillory {

class DialogRepository;
template <class T> class QueryWatch;

// The prompts of the task notepad's editor shows, in stored order: the current list at once and
// every changed list after a committed write. Each delivery names the task it was read for, so
// that a list of the task shown before a switch is never taken for the new one.
class NotepadDialogListWatch final : public QObject {
    Q_OBJECT

public:
    explicit NotepadDialogListWatch(DialogRepository& dialogs, QObject* parent = nullptr);
    ~NotepadDialogListWatch() override;

    // Stops the previous task's stream and follows this one's.
    void watch(const QString& conversationId);

signals:
    void delivered(const QString& conversationId, const QList<DialogListItem>& items);
    // The query failed (logged); the editor shows that it cannot load the prompts.
    void failed(const QString& conversationId);

private:
    DialogRepository& dialogs_;
    QString conversationId_;
    std::unique_ptr<QueryWatch<KeyedListDelivery<DialogListItem>>> watch_;
};

} // namespace quillory
