#pragma once

#include "application/services/attachments/attachment_open_strategy.h"
#include "domain/models/attachment_descriptor.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QLabel;

namespace quillory {

// The full-window page that shows an image or a PDF attachment above the workspace: a bar with
// a back button and the file name, and the image (pan and zoom) or the PDF's pages. Escape and
// the back button close it. A PDF that cannot be read says so and offers the default application. The page covers its
// parent, follows its size and takes the focus.
class AttachmentPreviewScreen final : public QWidget {
    Q_OBJECT

public:
    // `image` is the image already decoded from `bytes` (null for a PDF, or when it did not decode).
    AttachmentPreviewScreen(AttachmentDescriptor descriptor, AttachmentPreviewType type, QByteArray bytes, QImage image,
                            QWidget* parent);
    ~AttachmentPreviewScreen() override;

    const AttachmentDescriptor& descriptor() const { return descriptor_; }
    // Closes the page (deleted later); closed() follows once.
    void requestClose();

signals:
    // Once, when the page closes or is destroyed with its window.
    void closed();
    // The user asked for the file in the default application; the page closes right after.
    void openExternallyRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildBody(AttachmentPreviewType type, QImage image);
    QWidget* buildPdfBody();
    QWidget* buildPdfUnavailableBody();
    QWidget* buildUnavailableBody();
    void notifyClosed();

    AttachmentDescriptor descriptor_;
    AttachmentPreviewType type_;
    QByteArray bytes_;
    bool closedNotified_ = false;
};

} // namespace quillory
