/*
 * Builds the wallpaper menu as a column of rows: a "None" choice, then one framed section per
 * catalogue category that folds open and shut. The private widgets paint the texts, headers and
 * frames, while DropdownRow reports when a row is activated. show() first builds the whole content
 * and notes each choice with its row, then opens the surface, and only then connects the rows,
 * since picking one closes that surface with the choice as its result.
 */
#include "presentation/appearance/background_image_dropdown_menu.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "application/services/wallpaper/app_background_image_catalog.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_background_image_menu_selection.h"
#include "presentation/appearance/app_background_image_preview_swatch.h"
#include "presentation/appearance/app_glyph_painter.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/dropdown_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr int kCheckSize = 16;

// A label over a one-line description, and a check mark when it is the current choice.
class ChoiceText final : public QWidget {
public:
    ChoiceText(QString label, QString description, bool selected, QWidget* parent)
        : QWidget(parent)
        , label_(std::move(label))
        , description_(std::move(description))
        , selected_(selected)
    {
        // The texts are painted by hand and not held in labels, so assistive tools need the name
        // set here.
        setAccessibleName(label_);
        // The check it draws beside the current choice, for a screen reader.
        AccessibleTraits::setChecked(*this, selected_);
        setMinimumHeight(32);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        // The current choice gives up 24 pixels for the check and its gap: at a width of 200 its
        // text is elided at 176.
        const int textWidth = width() - (selected_ ? kCheckSize + 8 : 0);
        const QFont labelFont = AppTypography::font(AppTextStyle::labelLarge, font(), selected_ ? 700 : 600);
        const QFont descriptionFont = AppTypography::font(AppTextStyle::bodySmall, font());
        const int labelHeight = QFontMetrics(labelFont).height();
        // The factor gives the description some extra line height, so 15 becomes 18. The two lines
        // are then centred together as one block.
        const int descriptionHeight = static_cast<int>(QFontMetrics(descriptionFont).height() * 1.2);
        const int top = (height() - labelHeight - descriptionHeight) / 2;
        painter.setFont(labelFont);
        painter.setPen(selected_ ? theme.scheme.primary : theme.scheme.onSurface);
        painter.drawText(QRect(0, top, textWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(labelFont).elidedText(label_, Qt::ElideRight, textWidth));
        painter.setFont(descriptionFont);
        painter.setPen(theme.scheme.hint());
        painter.drawText(QRect(0, top + labelHeight, textWidth, descriptionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(descriptionFont).elidedText(description_, Qt::ElideRight, textWidth));
        if (selected_) {
            AppGlyphPainter::paint(painter, AppGlyph::check,
                                   QRectF(width() - kCheckSize, (height() - kCheckSize) / 2.0, kCheckSize, kCheckSize),
                                   theme.scheme.primary);
        }
    }

private:
    QString label_;
    QString description_;
    bool selected_;
};

// Joins a swatch and its text into one view, which becomes the parent of both and so deletes them
// with itself. The view is returned without a parent, for the caller to place in a row. The text
// takes all the width the swatch leaves.
QWidget* choiceView(AppBackgroundImagePreviewSwatch* swatch, ChoiceText* text)
{
    auto* view = new QWidget;
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    swatch->setParent(view);
    text->setParent(view);
    row->addWidget(swatch, 0, Qt::AlignVCenter);
    row->addWidget(text, 1);
    return view;
}

// A section's header: its title, the number of pictures and a chevron.
class SectionHeaderView final : public QWidget {
public:
    SectionHeaderView(QString title, int count, QWidget* parent)
        : QWidget(parent)
        , title_(std::move(title))
        , count_(count)
    {
        setAccessibleName(title_);
        setFixedHeight(20);
    }
    // Chooses the chevron only; it does not show or hide the section's body. Whoever changes it
    // must keep it in step with the body and call update() once the header has been painted.
    bool expanded = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        const QFont titleFont = AppTypography::font(AppTextStyle::labelLarge, font(), 700);
        painter.setFont(titleFont);
        painter.setPen(theme.scheme.onSurface);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, title_);
        const QFont countFont = AppTypography::font(AppTextStyle::labelMedium, font(), 600);
        const QString count = QString::number(count_);
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
        painter.setFont(countFont);
        painter.setPen(theme.scheme.hint());
        // Ends 6 pixels before the 18 pixel chevron: at a width of 200, a count 14 pixels wide
        // runs from 162 to 176.
        painter.drawText(QRect(width() - 18 - 6 - countWidth, 0, countWidth, height()), Qt::AlignCenter, count);
        AppGlyphPainter::paint(painter, expanded ? AppGlyph::chevronUp : AppGlyph::chevronDown,
                               QRectF(width() - 18, (height() - 18) / 2.0, 18, 18), theme.scheme.hint());
    }

private:
    QString title_;
    int count_;
};

// A section's frame: a 1 px outline-variant border with 10 px corners.
class SectionFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPainter painter(this);
        // The fill is transparent, so the menu's own background shows through and only the border
        // is drawn.
        AppSurfacePainter::paintSurface(painter, rect(), 10, Qt::transparent, theme.scheme.outlineVariant, 1);
    }
};

} // namespace

// Opens the menu at the anchor and returns its surface while it is still open; the pick comes
// later, as the value the surface is closed with. An empty `selected` means that no wallpaper is
// in use, and marks "None" as the current choice.
AnchoredDropdownSurface* BackgroundImageDropdownMenu::show(const QRect& anchor, QWidget* context, bool focusFirstOption,
                                                           std::optional<AppBackgroundImageId> selected)
{
    // Collected while the rows are built, because their handlers need a surface that does not
    // exist yet.
    std::vector<std::pair<DropdownRow*, AppBackgroundImageMenuSelection>> choices;
    DropdownRow* focused = nullptr;

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("drawerBackgroundImageMenuContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 8);
    column->setSpacing(0);

    auto* noneSwatch = new AppBackgroundImagePreviewSwatch(std::nullopt, QSize(38, 24), 8);
    noneSwatch->setSelected(!selected.has_value());
    auto* none = new DropdownRow(
        choiceView(noneSwatch, new ChoiceText(QStringLiteral("None"),
                                              QStringLiteral("Use the plain theme background without a wallpaper."),
                                              !selected.has_value(), nullptr)),
        12, 12, 10, content);
    none->setObjectName(QStringLiteral("drawerBackgroundImageMenuItem-none"));
    column->addWidget(none);
    column->addSpacing(6);
    choices.emplace_back(none, AppBackgroundImageMenuSelection{std::nullopt});
    // "None" is the first option, so it takes the focus when the caller asks for that or when
    // nothing is selected. Otherwise the focus goes to the current wallpaper's row, found in the
    // loop below.
    if (focusFirstOption || !selected) {
        focused = none;
    }

    // The section with the current wallpaper starts open, so that its row can be seen and take the
    // focus. Without a wallpaper the abstracts section starts open instead.
    const auto openCategory =
        selected ? AppBackgroundImageCatalog::of(*selected).category : AppBackgroundImageCategory::abstracts;
    for (const AppBackgroundImageSectionDefinition& section : AppBackgroundImageCatalog::sections()) {
        const QString key = appBackgroundImageCategoryKey(section.category);
        auto* frame = new SectionFrame(content);
        auto* frameLayout = new QVBoxLayout(frame);
        // Keeps the header and the rows off the 1 px border that the frame paints.
        frameLayout->setContentsMargins(1, 1, 1, 1);
        frameLayout->setSpacing(0);
        auto* headerView = new SectionHeaderView(section.title, static_cast<int>(section.images.size()), nullptr);
        auto* header = new DropdownRow(headerView, 12, 10, 10, frame);
        header->setObjectName(QStringLiteral("drawerBackgroundImageSectionHeader-") + key);
        frameLayout->addWidget(header);
        // Holds all of the section's rows, so folding hides or shows this one widget and the
        // header stays in place.
        auto* body = new QWidget(frame);
        body->setObjectName(QStringLiteral("drawerBackgroundImageSection-") + key);
        auto* bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(0, 0, 0, 4);
        bodyLayout->setSpacing(0);
        for (const AppBackgroundImageDefinition& image : section.images) {
            // False for every image when `selected` is empty, as an empty optional equals no
            // value.
            const bool isSelected = selected == image.id;
            auto* row = new DropdownRow(choiceView(new AppBackgroundImagePreviewSwatch(image, QSize(38, 24), 8),
                                                   new ChoiceText(image.label, image.description, isSelected, nullptr)),
                                        12, 0, 10, body);
            row->setObjectName(QStringLiteral("drawerBackgroundImageMenuItem-") +
                               AppBackgroundImageCatalog::storageKeyOf(image.id));
            row->setFixedHeight(itemHeight);
            bodyLayout->addWidget(row);
            choices.emplace_back(row, AppBackgroundImageMenuSelection{image.id});
            if (isSelected && !focusFirstOption) {
                focused = row;
            }
        }
        frameLayout->addWidget(body);
        const bool expanded = section.category == openCategory;
        // The header's flag and the body's visibility are set from the same value, so the chevron
        // is right from the first paint.
        headerView->expanded = expanded;
        body->setVisible(expanded);
        // Each header toggles just its own section, so several can be open at once.
        QObject::connect(header, &DropdownRow::activated, header, [headerView, body] {
            // Asks whether the body itself is hidden within its frame, whatever the state of the
            // window around it. A folded body gives false, so the flag turns true and the body is
            // shown.
            headerView->expanded = !body->isVisibleTo(body->parentWidget());
            body->setVisible(headerView->expanded);
            headerView->update();
        });
        column->addWidget(frame);
        column->addSpacing(6);
    }
    // Takes up the spare height, so the sections stay packed at the top when few are open.
    column->addStretch(1);

    AnchoredDropdownSurface* surface =
        AnchoredDropdownSurface::show(context, anchor, QStringLiteral("Background image menu"), content,
                                      QStringLiteral("drawerBackgroundImageMenu"), width, height, true);
    for (const auto& [row, selection] : choices) {
        // The selection is copied into the handler because `choices` is gone once show() returns,
        // long before a row is picked. With the surface as context, the connection ends when the
        // surface is destroyed. "None" also closes with a value, one whose imageId is empty, which
        // keeps it apart from a dismissed menu.
        QObject::connect(row, &DropdownRow::activated, surface,
                         [surface, value = selection] { surface->close(QVariant::fromValue(value)); });
    }
    // Comes after the surface is opened, so the row is already part of it. The pointer stays null
    // if the selected wallpaper is in none of the sections and the first option was not asked for;
    // no row is given the focus then.
    if (focused != nullptr) {
        focused->setFocus(Qt::PopupFocusReason);
    }
    return surface;
}

} // namespace quillory
