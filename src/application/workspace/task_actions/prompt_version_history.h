#pragma once

#include "domain/records/dialog_versions_table.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class DialogVersionRepository;
template <class T> class QueryWatch;

// A prompt's saved versions, newest first, kept current while this object lives. Nothing is
// known until the first read arrives.
class PromptVersionHistory final : public QObject {
    Q_OBJECT

public:
    PromptVersionHistory(DialogVersionRepository& versions, const QString& promptId, QObject* parent = nullptr);
    ~PromptVersionHistory() override;

    const std::optional<std::vector<DialogVersion>>& versions() const { return versions_; }

signals:
    void changed();

private:
    std::optional<std::vector<DialogVersion>> versions_;
    std::unique_ptr<QueryWatch<std::vector<DialogVersion>>> watch_;
};

} // namespace quillory
