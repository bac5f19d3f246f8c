#pragma once

#include "presentation/legal/legal_document_tab.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTabBar;

namespace quillory {

// The page of the legal documents: the terms, the privacy policy and the notices of the
// open-source components, one tab each, the given tab first. Escape or the close button asks to
// close it. For acceptance ("Legal Terms") an agreement checkbox and "Accept and Continue" stand
// below the tabs on every tab; the button works only while the box is ticked. The page records
// nothing itself.
class LegalDocumentsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit LegalDocumentsScreen(LegalDocumentTab initialTab, QWidget* parent = nullptr,
                                  bool requireAcceptance = false);
    ~LegalDocumentsScreen() override;

    LegalDocumentTab currentTab() const;
    bool requiresAcceptance() const { return agreement_ != nullptr; }
    // None on the read-only page.
    QCheckBox* agreementCheckbox() const { return agreement_; }
    QPushButton* acceptButton() const { return accept_; }

signals:
    void closeRequested();
    // Once: true after "Accept and Continue", false when the page was closed or went any other way.
    void finished(bool accepted);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finish(bool accepted);

    QTabBar* tabs_;
    QCheckBox* agreement_ = nullptr;
    QPushButton* accept_ = nullptr;
    bool finished_ = false;
};

} // namespace quillory
