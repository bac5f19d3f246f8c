/*
 * Keeps a header and, only while expanded, a body below it that a callback fills; the header holds
 * the expanded state, and each toggle rebuilds or drops the body.
 */
#include "presentation/workspace/drawer/drawer_expandable_section.h"

#include "presentation/workspace/drawer/drawer_section_separator.h"

#include <QVBoxLayout>

namespace quillory {

DrawerExpandableSection::DrawerExpandableSection(const QString& key, const QString& title, bool expanded, Build build,
                                                 QWidget* parent)
    : QWidget(parent)
    , build_(std::move(build))
    , header_(new DrawerSectionSeparator(key, title, true, this))
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(header_);
    connect(header_, &DrawerSectionSeparator::toggled, this, [this](bool isExpanded) {
        // The body is changed before the signal goes out, so a listener already finds the new
        // content.
        showChildren(isExpanded);
        emit expandedChanged(isExpanded);
    });
    header_->setExpanded(expanded);
    // Called directly, so the initial body does not depend on the header emitting its signal.
    showChildren(expanded);
}

bool DrawerExpandableSection::isExpanded() const
{
    return header_->isExpanded();
}

void DrawerExpandableSection::showChildren(bool expanded)
{
    if (body_ != nullptr) {
        // The header's click that collapses the section is still being handled.
        body_->hide();
        body_->deleteLater();
        // Reset at once, since the old body lives on until its deferred deletion and must not be
        // reused by the next call.
        body_ = nullptr;
    }
    if (!expanded || !build_) {
        return;
    }
    body_ = new QWidget(this);
    auto* children = new QVBoxLayout(body_);
    children->setContentsMargins(0, 0, 0, 0);
    children->setSpacing(8);
    build_(body_, children);
    column_->addWidget(body_);
}

} // namespace quillory
