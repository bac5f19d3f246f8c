#pragma once

#include "presentation/legal/legal_document_tab.h"

#include <QWidget>

class QTabBar;

namespace quillory {

// The read-only page of the legal documents: the terms, the privacy policy and the notices of
// the open-source components, one tab each, the given tab first. Escape or the close button asks
// to close it.
class LegalDocumentsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit LegalDocumentsScreen(LegalDocumentTab initialTab, QWidget* parent = nullptr);

    LegalDocumentTab currentTab() const;

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTabBar* tabs_;
};

} // namespace quillory
