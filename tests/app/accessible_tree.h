/*
 * Lets tests find and operate interface elements through Qt's accessibility interfaces. Searches
 * from the stored root all go through one recursive walk, which takes a callback, and the
 * role-and-name lookup is a predicate on top of it. The static helpers need no tree: they take an
 * interface, typically one a search returned, and look at its direct children, trigger its actions
 * or describe its position.
 */
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QObject>
#include <QStringList>

#include <functional>

namespace quillory::testing {

// The program's window as a screen reader's bridge walks it: from the window's interface down
// through children, leaving out what says it is not showing.
class AccessibleTree {
public:
    explicit AccessibleTree(QObject* window)
        : root_(QAccessible::queryAccessibleInterface(window))
    {
    }

    QAccessibleInterface* root() const { return root_; }

    // Dereferences `iface` unchecked, so callers rule out null first, as walk() does.
    static bool isShowing(QAccessibleInterface* iface) { return iface->isValid() && !iface->state().invisible; }

    // Every showing interface, parents before their children.
    void forEachShowing(const std::function<void(QAccessibleInterface*)>& visit) const { walk(root_, visit, 0); }

    QAccessibleInterface* findShowing(const std::function<bool(QAccessibleInterface*)>& matches) const
    {
        QAccessibleInterface* found = nullptr;
        forEachShowing([&](QAccessibleInterface* iface) {
            // The walk cannot be stopped early, so this null test keeps the first match in
            // parent-first order and spares `matches` further calls.
            if (found == nullptr && matches(iface)) {
                found = iface;
            }
        });
        return found;
    }

    QAccessibleInterface* find(QAccessible::Role role, const QString& name) const
    {
        return findShowing([&](QAccessibleInterface* iface) {
            return iface->role() == role && iface->text(QAccessible::Name) == name;
        });
    }

    static QAccessibleInterface* childNamed(QAccessibleInterface* parent,
                                            const std::function<bool(const QString&)>& matches)
    {
        // Looks at direct children only and does not ask isShowing(), so a hidden child can be
        // returned.
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            if (child != nullptr && matches(child->text(QAccessible::Name))) {
                return child;
            }
        }
        return nullptr;
    }

    static void act(QAccessibleInterface* iface, const QString& action)
    {
        // A null interface or an unoffered action is silently ignored, so a failed search can be
        // passed straight in; check the result to notice it.
        if (iface != nullptr && iface->actionInterface() != nullptr &&
            iface->actionInterface()->actionNames().contains(action)) {
            iface->actionInterface()->doAction(action);
        }
    }
    static void press(QAccessibleInterface* iface) { act(iface, QAccessibleActionInterface::pressAction()); }

    // Where an interface is in the tree, for messages: its ancestors' roles and names.
    static QString pathOf(QAccessibleInterface* iface)
    {
        QStringList parts;
        // Climbs from the interface and keeps the nearest 12 levels: at 15 levels deep, the
        // outermost three are left out.
        for (QAccessibleInterface* at = iface; at != nullptr && parts.size() < 12; at = at->parent()) {
            // The role is in hexadecimal, so a push button reads like
            // `2b:Save#saveButton(QPushButton)`.
            QString part = QString::number(int(at->role()), 16) + QLatin1Char(':') + at->text(QAccessible::Name);
            if (at->object() != nullptr) {
                part += QLatin1Char('#') + at->object()->objectName() + QLatin1Char('(') +
                        QLatin1String(at->object()->metaObject()->className()) + QLatin1Char(')');
            }
            parts.prepend(part);
        }
        return parts.join(QStringLiteral(" / "));
    }

private:
    static void walk(QAccessibleInterface* iface, const std::function<void(QAccessibleInterface*)>& visit, int depth)
    {
        // A hidden interface ends the descent, so its whole subtree is skipped even where a child
        // reports itself visible. The root has depth 0, so depth 64 is still visited and 65 is
        // not.
        if (iface == nullptr || !isShowing(iface) || depth > 64) {
            return;
        }
        visit(iface);
        const int count = iface->childCount();
        for (int i = 0; i < count; ++i) {
            walk(iface->child(i), visit, depth + 1);
        }
    }

    // Owned by Qt's accessibility cache, not by this class.
    QAccessibleInterface* root_;
};

} // namespace quillory::testing
