#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace quillory::testing {

// The child of `root` named `key` once it is shown (the first such one), none when none has shown
// within `timeoutMs`.
template <typename T = QWidget> T* waitForShownChild(const QWidget& root, const QString& key, int timeoutMs = 5000)
{
    T* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (T* candidate : root.findChildren<T*>(key)) {
                if (candidate->isVisible()) {
                    found = candidate;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

} // namespace quillory::testing
