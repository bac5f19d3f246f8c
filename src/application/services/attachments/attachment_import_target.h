#pragma once

#include "domain/models/attachment_import_source.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <vector>

namespace quillory {

// The prompt that imported files go to: what the import flow needs of the editor.
class AttachmentImportTarget {
public:
    virtual ~AttachmentImportTarget() = default;

    // The prompt open in the composer; empty when none is.
    virtual QString activeDialogId() const = 0;
    // Gives the open prompt its row before files are attached to it.
    virtual QCoro::Task<> ensureActiveDialogExists() = 0;
    virtual QCoro::Task<> attachSources(std::vector<AttachmentImportSource> sources) = 0;
    // Dropped files: the editor names their origin.
    virtual QCoro::Task<> attachPaths(QStringList paths) = 0;
};

} // namespace quillory
