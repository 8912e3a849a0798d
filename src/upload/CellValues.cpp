/*
 * Reads single Qt SQL cell values into plain types, turning NULL into 0, an empty text, no value
 * or an invalid date-time; date-times come from a day count or from one of three text forms.
 */
#include "upload/CellValues.h"

namespace CellValues {

namespace {

const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));
const double kFirstDay = -657434; // 100-01-01
const double kLastDay = 2958465;  // 9999-12-31

} // namespace

qint64 Int(const QVariant &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

std::optional<qint64> OptionalInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

QString Text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QDateTime DateTime(const QVariant &v)
{
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
        || v.typeId() == QMetaType::Int) {
        // Jet's own range, years 100 to 9999; beyond it (or NaN) the value is
        // as unreadable as a text that is no date.
        const double days = v.toDouble();
        // Negated so that NaN, for which each comparison is false, is refused; the bound kLastDay
        // + 1 lets in any time within the last day.
        if (!(days >= kFirstDay && days < kLastDay + 1))
            return QDateTime();
        // Days become milliseconds rounded half away from zero: 1.5 days gives 129600000 ms, 36
        // hours after the zero date.
        const qint64 ms = qint64(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5));
        return kZeroDate.addMSecs(ms);
    }
    const QString text = v.toString().trimmed();
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!date.isValid())
        date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date;
}

} // namespace CellValues
