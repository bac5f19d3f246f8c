#pragma once

#include "domain/records/projects_table.h"

#include <QScrollArea>

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace quillory {

// One radio row per project, in the given order, keyed by a prefix and the project's id; at most
// `maxHeight` high, scrolling beyond.
class ProjectRadioList final : public QScrollArea {
    Q_OBJECT

public:
    ProjectRadioList(const std::vector<Project>& projects, const QString& selectedId, const QString& keyPrefix,
                     int maxHeight, QWidget* parent = nullptr);

    QRadioButton* rowOf(const QString& projectId) const;

signals:
    // The user turned on another row.
    void projectChosen(const QString& projectId);

private:
    QButtonGroup* group_;
    QString keyPrefix_;
};

} // namespace quillory
