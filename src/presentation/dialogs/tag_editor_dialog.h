#pragma once

#include "presentation/dialogs/app_dialog.h"

#include <QStringList>

#include <functional>

class QLineEdit;

namespace quillory {

// Edits the open prompt's tags as one line of comma-separated names (a line break separates them
// too). Save or any Enter hands the parsed names to `onSave` and closes once they are stored.
class TagEditorDialog final : public AppDialog {
    Q_OBJECT

public:
    TagEditorDialog(const QStringList& currentTags, std::function<QCoro::Task<>(QStringList tags)> onSave,
                    QWidget* parent = nullptr);

    QLineEdit* tagsField() const { return tags_; }

private:
    std::function<QCoro::Task<>(QStringList)> onSave_;
    QLineEdit* tags_;
};

} // namespace quillory
