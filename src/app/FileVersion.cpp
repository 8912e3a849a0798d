/*
 * Returns the build's LUMORA_VERSION_TEXT macro, or an empty string without it.
 */
#include "app/FileVersion.h"

QString GetFileVersionText()
{
#ifdef LUMORA_VERSION_TEXT
    return QStringLiteral(LUMORA_VERSION_TEXT);
#else
    return QString();
#endif
}
