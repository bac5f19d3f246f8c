#pragma once

#include <QWidget>

namespace quillory {

// An empty page with a small progress indicator in its centre, shown while the storage root is
// being resolved. Named "appLoadingScreen".
class AppLoadingScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AppLoadingScreen(QWidget* parent = nullptr);
};

} // namespace quillory
