/*
 * Turns shortcut bindings into the sections, items and keycap texts of a guide.
 * buildShortcutGuideSections walks the bindings once, finds or creates the section and item for
 * each, then picks one activator through guideActivator and has shortcutGuideTokens spell it out,
 * with triggerToken naming the final key. Nothing is kept between calls, so visibility and enabled
 * state are those at the time of the call.
 */
#include "presentation/workspace/guide/build_shortcut_guide_sections.h"

#include <QKeySequence>
#include <QRegularExpression>

#include <algorithm>

namespace quillory {
namespace {

QString triggerToken(Qt::Key key, ShortcutGuidePlatform platform)
{
    const bool apple = platform == ShortcutGuidePlatform::apple;
    switch (key) {
    case Qt::Key_Up:
        return QStringLiteral("↑");
    case Qt::Key_Down:
        return QStringLiteral("↓");
    case Qt::Key_Left:
        return QStringLiteral("←");
    case Qt::Key_Right:
        return QStringLiteral("→");
    case Qt::Key_Backspace:
        return apple ? QStringLiteral("⌫") : QStringLiteral("Backspace");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    default:
        break;
    }
    const QString label = QKeySequence(key).toString(QKeySequence::PortableText);
    if (label.isEmpty()) {
        return QStringLiteral("KEY");
    }
    if (label.size() == 1) {
        return label.toUpper();
    }
    // Capitalises the first letter of each word and joins the words with single spaces. Empty
    // parts must be skipped, since part[0] needs at least one character.
    QStringList parts = label.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (QString& part : parts) {
        part[0] = part[0].toUpper();
    }
    return parts.join(QLatin1Char(' '));
}

// Returns the first activator with the platform's modifier, or else the first of the list: off
// Apple, Meta+K followed by Control+K gives Control+K. The pointer refers into the given vector,
// and is null when that is empty.
const ShortcutActivator* guideActivator(const std::vector<ShortcutActivator>& activators,
                                        ShortcutGuidePlatform platform)
{
    if (activators.empty()) {
        return nullptr;
    }
    const bool apple = platform == ShortcutGuidePlatform::apple;
    const auto preferred = std::find_if(activators.begin(), activators.end(),
                                        [apple](const ShortcutActivator& a) { return apple ? a.meta : a.control; });
    return preferred != activators.end() ? &*preferred : &activators.front();
}

// The returned reference lasts until the list next grows, because push_back may move the elements.
// The caller below is done with a section's reference before it next appends to sections.
template <typename T, typename Key> T& findOrAppend(std::vector<T>& list, Key&& matches, T fresh)
{
    const auto found = std::find_if(list.begin(), list.end(), matches);
    if (found != list.end()) {
        return *found;
    }
    list.push_back(std::move(fresh));
    return list.back();
}

} // namespace

QStringList shortcutGuideTokens(const ShortcutActivator& activator, ShortcutGuidePlatform platform)
{
    const bool apple = platform == ShortcutGuidePlatform::apple;
    QStringList tokens;
    if (activator.control) {
        tokens << (apple ? QStringLiteral("⌃") : QStringLiteral("Ctrl"));
    }
    if (activator.meta) {
        tokens << (apple ? QStringLiteral("⌘") : QStringLiteral("Meta"));
    }
    if (activator.alt) {
        tokens << (apple ? QStringLiteral("⌥") : QStringLiteral("Alt"));
    }
    if (activator.shift) {
        tokens << (apple ? QStringLiteral("⇧") : QStringLiteral("Shift"));
    }
    tokens << triggerToken(activator.trigger, platform);
    return tokens;
}

std::vector<WorkspaceShortcutGuideSection>
buildShortcutGuideSections(const std::vector<WorkspaceShortcutBinding>& bindings, ShortcutGuidePlatform platform)
{
    std::vector<WorkspaceShortcutGuideSection> sections;
    for (const WorkspaceShortcutBinding& binding : bindings) {
        if (!binding.guide || (binding.isGuideVisible && !binding.isGuideVisible())) {
            continue;
        }
        const WorkspaceShortcutGuideMetadata& meta = *binding.guide;
        WorkspaceShortcutGuideSection& section = findOrAppend(
            sections, [&](const WorkspaceShortcutGuideSection& s) { return s.title == meta.section; },
            WorkspaceShortcutGuideSection{meta.section, {}});
        WorkspaceShortcutGuideItem& item = findOrAppend(
            section.items, [&](const WorkspaceShortcutGuideItem& i) { return i.id == meta.id; },
            WorkspaceShortcutGuideItem{meta.id, meta.label, {}, false});
        // An item is enabled as soon as one of its bindings is, and a binding without an isEnabled
        // predicate counts as enabled. A new item therefore has to start as false.
        item.isEnabled = item.isEnabled || !binding.isEnabled || binding.isEnabled();

        const ShortcutActivator* activator = guideActivator(binding.activators, platform);
        // A binding without activators has still created its item and counted towards its enabled
        // state; it just adds no chord.
        if (activator == nullptr) {
            continue;
        }
        WorkspaceShortcutGuideChord chord{shortcutGuideTokens(*activator, platform)};
        if (std::find(item.chords.begin(), item.chords.end(), chord) == item.chords.end()) {
            item.chords.push_back(std::move(chord));
        }
    }
    return sections;
}

} // namespace quillory
