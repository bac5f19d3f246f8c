#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QImage;
class QString;
class QWidget;

namespace quillory::testing {

// Pictures tests draw for people, never for the tests' own verdicts. Without the variables below
// nothing is written, so that runs side by side (two checkouts, CI beside a build) never write the
// same file and a plain run leaves nothing behind.

// A picture the README shows: written into QUILLORY_SCREENSHOT_DIR, which scripts/screenshots.sh
// sets. False only when the picture was wanted and could not be written.
[[nodiscard]] bool keepReadmePicture(const QImage& picture, const QString& fileName);

// Whether QUILLORY_GRAB asks for pictures to look at while working on a view; a test that has to
// settle the view first (an animation to end) asks before it waits.
bool picturesToLookAtWanted();
// Written into the temporary folder when picturesToLookAtWanted().
void keepPictureToLookAt(const QImage& picture, const QString& fileName);
void keepPictureToLookAt(QWidget& widget, const QString& fileName,
                         const QRect& area = QRect(QPoint(0, 0), QSize(-1, -1)));

} // namespace quillory::testing
