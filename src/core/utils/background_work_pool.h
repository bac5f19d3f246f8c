#pragma once

class QThreadPool;

namespace quillory {

// The threads of the program's own background work: file work, organising a search's results,
// measuring a long text, letting large values go.
//
// Qt's raster painting splits a tall fill over QThreadPool::globalInstance() and waits on the
// painting thread until every piece has run. Work of ours in that pool would hold every frame
// while it kept the pool's threads: on a machine of two cores, a backup's archiving beside one
// more job would freeze the window for as long as the archiving took. Kept apart, the global pool
// stays free for Qt.
class BackgroundWorkPool {
public:
    BackgroundWorkPool() = delete;

    static QThreadPool* instance();
};

} // namespace quillory
