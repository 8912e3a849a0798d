#include "ui/AdvertisingLineValidator.h"

QValidator::State AdvertisingLineValidator::validate(QString &input, int &pos) const
{
    const QChar separator = QLatin1Char('|');
    // The cursor moves back by the separators removed before it.
    pos -= int(input.left(pos).count(separator));
    input.remove(separator);
    return Acceptable;
}
