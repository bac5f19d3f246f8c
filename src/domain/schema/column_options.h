#pragma once

#include <QString>

namespace quillory {

// The optional parts of a column definition: its SQL default, a check over its own value and an
// extra constraint text (references, UNIQUE). Boolean columns get their 0/1 check automatically.
class ColumnOptions {
public:
    ColumnOptions defaultText(const QString& text) const
    {
        ColumnOptions copy = *this;
        copy.defaultLiteral_ =
            QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        return copy;
    }
    ColumnOptions defaultInteger(qint64 value) const
    {
        ColumnOptions copy = *this;
        copy.defaultLiteral_ = QString::number(value);
        return copy;
    }
    ColumnOptions defaultBool(bool value) const
    {
        ColumnOptions copy = *this;
        copy.defaultLiteral_ = value ? QStringLiteral("1") : QStringLiteral("0");
        return copy;
    }
    // An expression over the column's own value, written " CHECK(" + expression + ")".
    ColumnOptions check(const QString& expression) const
    {
        ColumnOptions copy = *this;
        copy.check_ = expression;
        return copy;
    }
    // Written verbatim after the rest of the definition.
    ColumnOptions extra(const QString& constraint) const
    {
        ColumnOptions copy = *this;
        copy.extra_ = constraint;
        return copy;
    }

    const QString& defaultLiteral() const { return defaultLiteral_; }
    const QString& checkExpression() const { return check_; }
    const QString& extraConstraint() const { return extra_; }

private:
    QString defaultLiteral_;
    QString check_;
    QString extra_;
};

} // namespace quillory
