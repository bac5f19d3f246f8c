/*
 * Builds one guide row out of child widgets: a wrapping label that takes the spare width, and a
 * flow of chords, each a strip of keycaps. The constructor does all the work from the item and
 * style, and keeps the tokens so that they can be read back without walking the widgets.
 */
#include "presentation/workspace/guide/workspace_shortcut_guide_row.h"

#include "presentation/appearance/app_typography.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/workspace/guide/workspace_shortcut_keycap.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace quillory {
namespace {

constexpr int kDotSize = 3;

// The small dot between two chords.
class ChordSeparatorDot final : public QWidget {
public:
    ChordSeparatorDot(const QColor& color, QWidget* parent)
        : QWidget(parent)
        , color_(color)
    {
        // Scales the colour's own alpha rather than replacing it, so a colour at 0.5 ends up at
        // 0.29.
        color_.setAlphaF(color_.alphaF() * 0.58);
        setFixedSize(kDotSize, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        // Centred in the fixed height: (24 - 3) / 2 puts the top of the dot 10.5 px down.
        painter.drawEllipse(QRectF(0, (height() - kDotSize) / 2.0, kDotSize, kDotSize));
    }

private:
    QColor color_;
};

QWidget* chordView(const QStringList& tokens, const WorkspaceShortcutGuideStyle& style)
{
    auto* chord = new QWidget;
    auto* keys = new QHBoxLayout(chord);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(4);
    for (const QString& token : tokens) {
        // The layout belongs to the chord widget, so adding a keycap also makes the chord its
        // parent and owner.
        keys->addWidget(new WorkspaceShortcutKeycap(token, style));
    }
    chord->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chord;
}

} // namespace

WorkspaceShortcutGuideRow::WorkspaceShortcutGuideRow(const WorkspaceShortcutGuideItem& item,
                                                     const WorkspaceShortcutGuideStyle& style, QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(item.label, this))
    , enabled_(item.isEnabled)
{
    setObjectName(QStringLiteral("workspaceShortcutGuideRow-") + item.id);
    // Without this QLabel guesses the format, and a label that looks like markup would be shown as
    // rich text.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setFont(AppTypography::font(AppTextStyle::bodyMedium, font(), 600));
    QPalette text = label_->palette();
    text.setColor(QPalette::WindowText, style.textColor);
    label_->setPalette(text);

    auto* chords = new QWidget(this);
    auto* flow = new FlowLayout(chords, 5, 5);
    flow->setContentsMargins(0, 0, 0, 0);
    for (std::size_t index = 0; index < item.chords.size(); ++index) {
        // A dot goes before every chord but the first, so three chords put five widgets in the
        // flow.
        if (index > 0) {
            flow->addWidget(new ChordSeparatorDot(style.mutedTextColor, chords));
        }
        flow->addWidget(chordView(item.chords[index].tokens, style));
        chords_.push_back(item.chords[index].tokens);
    }
    chords->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    row->addWidget(chords, 0, Qt::AlignTop | Qt::AlignRight);

    if (!enabled_) {
        // The effect covers the row together with its children, so label and keycaps fade alike.
        // Enabled rows get no effect and are spared its offscreen drawing.
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(disabledOpacity);
        setGraphicsEffect(fade);
    }
}

QString WorkspaceShortcutGuideRow::label() const
{
    return label_->text();
}

} // namespace quillory
