/*
 * Holds one process-wide thread pool, built on first use and gone after static destruction.
 */
#include "core/utils/background_work_pool.h"

#include <QThreadPool>

namespace quillory {
namespace {

Q_GLOBAL_STATIC(QThreadPool, backgroundWorkPool)

} // namespace

QThreadPool* BackgroundWorkPool::instance()
{
    return backgroundWorkPool();
}

} // namespace quillory
