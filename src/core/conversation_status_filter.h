#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillory {

// The set of statuses a task list shows: never empty, only known codes, canonical order.
// Copies share their list, so "the same instance" is observable through isSameInstance().
class ConversationStatusFilter {
public:
    // Throws ArgumentError "At least one conversation status must be selected." when no known code remains.
    static ConversationStatusFilter selected(const QStringList& codes);
    static ConversationStatusFilter all();

    const QStringList& statuses() const { return *statuses_; }
    bool isSelected(const QString& code) const;
    bool areAllSelected() const;
    bool isFiltering() const { return !areAllSelected(); }
    std::optional<QString> singleSelectedStatus() const;

    ConversationStatusFilter toggle(const QString& code) const;
    ConversationStatusFilter replaceSelection(const QStringList& codes) const;
    bool selectsExactly(const QStringList& codes) const;

    QString buttonLabel() const;
    QString selectionDescription() const;

    // Stored form: the JSON array of codes. Unusable input gives all().
    std::string toJson() const;
    static ConversationStatusFilter fromJson(const std::string& json);

    bool isSameInstance(const ConversationStatusFilter& other) const { return statuses_ == other.statuses_; }
    friend bool operator==(const ConversationStatusFilter& left, const ConversationStatusFilter& right)
    {
        return left.statuses() == right.statuses();
    }

private:
    explicit ConversationStatusFilter(QStringList statuses);

    std::shared_ptr<const QStringList> statuses_;
};

} // namespace quillory
