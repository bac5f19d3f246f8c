#pragma once

#include "domain/records/attachments_table.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class AttachmentRepository;
template <class T> class QueryWatch;

// The attachment rows of the prompts a timeline shows, kept up to date by one watch per prompt.
// The timeline asks for the prompts it paints; watches of prompts scrolled away are kept for a
// while (scrolling back shows their strips at once) and dropped beyond a small reserve, so a task
// of thousands of prompts watches only a few dozen.
class DialogAttachmentFeed final : public QObject {
    Q_OBJECT

public:
    static constexpr int kReserve = 48;

    explicit DialogAttachmentFeed(AttachmentRepository& repository, QObject* parent = nullptr);
    ~DialogAttachmentFeed() override;

    // Starts watching these prompts (the ones in view); the rows come later through changed().
    void watch(const QStringList& dialogIds);
    // The prompt's rows in the repository's order, or none until its watch delivered.
    const std::vector<Attachment>* attachmentsOf(const QString& dialogId) const;
    std::optional<Attachment> attachmentById(const QString& attachmentId) const;
    int watchedCount() const { return int(entries_.size()); }

signals:
    void changed(const QString& dialogId);

private:
    struct Entry {
        std::unique_ptr<QueryWatch<std::vector<Attachment>>> watch;
        std::optional<std::vector<Attachment>> rows;
        quint64 lastAsked = 0;
    };

    void dropOldest(int keep);

    AttachmentRepository& repository_;
    QHash<QString, std::shared_ptr<Entry>> entries_;
    quint64 tick_ = 0;
};

} // namespace quillory
