#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace quillory {

class DrawerSectionSeparator;

// A drawer section whose header toggles its children. The children are built each time the
// section expands and dropped when it collapses, so an expanded section always shows fresh views.
class DrawerExpandableSection final : public QWidget {
    Q_OBJECT

public:
    // Builds the children into the given parent; called on every expansion.
    using Build = std::function<void(QWidget* parent, QVBoxLayout* column)>;

    DrawerExpandableSection(const QString& key, const QString& title, bool expanded, Build build, QWidget* parent);

    bool isExpanded() const;

signals:
    void expandedChanged(bool expanded);

private:
    void showChildren(bool expanded);

    Build build_;
    DrawerSectionSeparator* header_;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_;
};

} // namespace quillory
