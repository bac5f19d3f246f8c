#include "presentation/dialogs/project_radio_list.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillory {

ProjectRadioList::ProjectRadioList(const std::vector<Project>& projects, const QString& selectedId,
                                   const QString& keyPrefix, int maxHeight, QWidget* parent)
    : QScrollArea(parent)
    , group_(new QButtonGroup(this))
    , keyPrefix_(keyPrefix)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Project& project : projects) {
        // A radio button's label is plain text: a name is shown as typed.
        auto* row = new QRadioButton(project.name);
        row->setObjectName(keyPrefix + project.id);
        row->setChecked(project.id == selectedId);
        row->setProperty("projectId", project.id);
        group_->addButton(row);
        layout->addWidget(row);
    }
    layout->addStretch(1);
    setWidget(rows);
    // As tall as the rows up to the limit and no taller: a scroll area's own size hints leave
    // room for scroll bars, which showed as an empty band under a short list.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(std::min(maxHeight, rows->sizeHint().height()));
    connect(group_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool checked) {
        if (checked) {
            emit projectChosen(button->property("projectId").toString());
        }
    });
}

QRadioButton* ProjectRadioList::rowOf(const QString& projectId) const
{
    return findChild<QRadioButton*>(keyPrefix_ + projectId);
}

} // namespace quillory
