/*
 * Turns the PLU box text into a number and decides which typed characters the box accepts.
 */
#include "terminal/PluEntry.h"

int PluFromText(const QString &text)
{
    bool ok = false;
    const int plu = text.toInt(&ok, 10);
    // An empty text fails toInt as well, so it also yields -1.
    return ok ? plu : -1;
}

bool IsPluCharAccepted(QChar typed)
{
    return (typed >= QLatin1Char('0') && typed <= QLatin1Char('9')) || typed == QLatin1Char('\b');
}
