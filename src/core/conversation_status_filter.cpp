/*
 * Holds a selection of status codes as an immutable shared list, so a change yields another filter
 * and copies can share one list. Selections made from a caller's codes, a toggle or saved JSON
 * pass through one step that drops unknown codes and duplicates, restores the canonical order and
 * refuses an empty result. The size checks and labels rely on that form.
 */
#include "core/conversation_status_filter.h"

#include "core/dialog_status.h"
#include "core/quillory_error.h"

#include <nlohmann/json.hpp>

#include <QSet>

namespace quillory {

ConversationStatusFilter::ConversationStatusFilter(QStringList statuses)
    : statuses_(std::make_shared<const QStringList>(std::move(statuses)))
{
}

ConversationStatusFilter ConversationStatusFilter::selected(const QStringList& codes)
{
    const QSet<QString> wanted(codes.begin(), codes.end());
    QStringList kept;
    // Walking the canonical list rather than the input fixes the order and drops duplicates and
    // unknown codes in one pass.
    for (const QString& code : DialogStatus::canonicalOrder()) {
        if (wanted.contains(code)) {
            kept.append(code);
        }
    }
    if (kept.isEmpty()) {
        throw ArgumentError(QStringLiteral("At least one conversation status must be selected."));
    }
    return ConversationStatusFilter(std::move(kept));
}

ConversationStatusFilter ConversationStatusFilter::all()
{
    return ConversationStatusFilter(DialogStatus::canonicalOrder());
}

bool ConversationStatusFilter::isSelected(const QString& code) const
{
    return statuses_->contains(code);
}

bool ConversationStatusFilter::areAllSelected() const
{
    // Comparing sizes is enough, since the list holds only distinct canonical codes.
    return statuses_->size() == DialogStatus::canonicalOrder().size();
}

std::optional<QString> ConversationStatusFilter::singleSelectedStatus() const
{
    if (statuses_->size() == 1) {
        return statuses_->first();
    }
    return std::nullopt;
}

ConversationStatusFilter ConversationStatusFilter::toggle(const QString& code) const
{
    if (!DialogStatus::isKnown(code)) {
        return *this;
    }
    QStringList codes = *statuses_;
    if (codes.contains(code)) {
        // The last remaining code cannot be switched off; removing it would make selected() throw.
        if (codes.size() == 1) {
            return *this;
        }
        codes.removeAll(code);
    } else {
        // The position does not matter here, as selected() puts the code in its canonical place.
        codes.append(code);
    }
    return selected(codes);
}

ConversationStatusFilter ConversationStatusFilter::replaceSelection(const QStringList& codes) const
{
    ConversationStatusFilter replacement = selected(codes);
    return replacement == *this ? *this : replacement;
}

bool ConversationStatusFilter::selectsExactly(const QStringList& codes) const
{
    const QSet<QString> distinct(codes.begin(), codes.end());
    // Duplicates in the input are already collapsed, so with equal sizes one-way containment
    // proves both sets equal, whatever their order.
    if (statuses_->size() != distinct.size()) {
        return false;
    }
    for (const QString& code : *statuses_) {
        if (!distinct.contains(code)) {
            return false;
        }
    }
    return true;
}

QString ConversationStatusFilter::buttonLabel() const
{
    if (areAllSelected()) {
        return QStringLiteral("All statuses");
    }
    // Two codes are still spelled out, while three give "3 statuses".
    if (statuses_->size() >= 3) {
        return QString::number(statuses_->size()) + QStringLiteral(" statuses");
    }
    return statuses_->join(QStringLiteral(", "));
}

QString ConversationStatusFilter::selectionDescription() const
{
    return areAllSelected() ? QStringLiteral("all statuses") : statuses_->join(QStringLiteral(", "));
}

std::string ConversationStatusFilter::toJson() const
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const QString& code : *statuses_) {
        array.push_back(code.toStdString());
    }
    return array.dump();
}

ConversationStatusFilter ConversationStatusFilter::fromJson(const std::string& json)
{
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // and so selects all statuses.
    const auto parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (!parsed.is_array()) {
        return all();
    }
    QStringList codes;
    for (const auto& element : parsed) {
        if (element.is_string()) {
            codes.append(QString::fromStdString(element.get<std::string>()));
        }
    }
    // An empty array, or one with no known code left, makes selected() throw and falls back to all
    // statuses.
    try {
        return selected(codes);
    } catch (const ArgumentError&) {
        return all();
    }
}

} // namespace quillory
