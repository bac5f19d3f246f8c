#include "presentation/workspace/sidebar/text_measurement.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The lines a painter's layout gives the text, stopping at two: what the measurement must match.
int laidOutLines(const QFont& font, const QString& text, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid() && lines < 2; line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

// Two-line previews are measured from their opening when that alone overflows; every text here
// must still come out as the full layout has it, near the edge of the line included.
TEST(TextMeasurementTest, TwoLineCountsMatchTheFullLayout)
{
    const QFont font;
    const QString words = QStringLiteral("deploy the service to the cluster and watch the rollout ");
    const QList<QString> texts = {
        QString(),
        QStringLiteral("short"),
        words,
        words.repeated(6),
        words + QString(200, QLatin1Char(' ')),
        QStringLiteral("first line\nsecond line"),
        QString(QStringLiteral("unbreakable")).repeated(40),
        QString(QStringLiteral("\U0001F680 launch ")).repeated(30),
        QStringLiteral("AV") + QString(QStringLiteral("AVAWAY")).repeated(40),
    };
    for (const QString& text : texts) {
        for (const qreal width : {40.0, 120.0, 280.0, 1000.0}) {
            EXPECT_EQ(TextMeasurement::lineCount(font, text, width, 2), laidOutLines(font, text, width))
                << text.left(40).toStdString() << " at " << width;
        }
        // Widths around the text's own width, where one line turns into two.
        const qreal own = TextMeasurement::width(font, text);
        for (const qreal width : {own - 1, own, own + 1}) {
            if (width > 0) {
                EXPECT_EQ(TextMeasurement::lineCount(font, text, width, 2), laidOutLines(font, text, width))
                    << text.left(40).toStdString() << " at its own width " << width;
            }
        }
    }
}

} // namespace
} // namespace quillory
