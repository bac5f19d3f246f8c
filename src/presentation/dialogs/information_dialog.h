#pragma once

#include "presentation/dialogs/app_dialog.h"

namespace quillory {

// A title, one line of text and a "Close" button.
class InformationDialog final : public AppDialog {
    Q_OBJECT

public:
    InformationDialog(const QString& key, const QString& title, const QString& text, QWidget* parent = nullptr);
};

} // namespace quillory
