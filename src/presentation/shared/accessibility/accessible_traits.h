#pragma once

#include <QAccessible>

#include <optional>

class QWidget;

namespace quillory {

// What a widget of the program tells screen readers beyond what Qt knows of its class, kept on
// the widget itself so that the accessibility factory needs no knowledge of any screen:
// - a role (a menu's rows are menu items, a drawer tile is a button); a widget given one is
//   pressable when it is a button (press clicks it) or has an activated() signal (press emits it);
// - a checked state, for a row or chip that shows a check without being a checkable button;
// - an expanded state, for a header that opens and closes a section;
// - a selected state, for a tab or row that stands out as the chosen one;
// - that it covers the widgets below it while shown (an overlay, a preview, a menu's layer), so
//   those are left out of what a screen reader reads;
// - that it only decorates what lies beside it (line numbers painted next to a text), so it is
//   left out of what a screen reader reads itself.
class AccessibleTraits {
public:
    static void setRole(QWidget& widget, QAccessible::Role role);
    static std::optional<QAccessible::Role> role(const QWidget& widget);

    static void setChecked(QWidget& widget, bool checked);
    static std::optional<bool> checked(const QWidget& widget);

    // For a header that opens and closes what follows it: expandable, and expanded or collapsed.
    static void setExpanded(QWidget& widget, bool expanded);
    static std::optional<bool> expanded(const QWidget& widget);
    static void setSelected(QWidget& widget, bool selected);
    static std::optional<bool> selected(const QWidget& widget);

    static void markAsCover(QWidget& widget);
    static bool isCover(const QWidget& widget);
    static void markAsDecoration(QWidget& widget);
    static bool isDecoration(const QWidget& widget);

    // The shown cover that lies over `widget` among its siblings or theirs up to the window, if any.
    static const QWidget* coverOver(const QWidget& widget);
};

} // namespace quillory
