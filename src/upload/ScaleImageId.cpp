/*
 * Gives each ScaleImageId the fixed name that starts its image, the capacity its image buffer is
 * created with, and the file name built from that name. The first two functions switch over the
 * same ten ids, so a new id needs a case in both switches.
 */
#include "upload/ScaleImageId.h"

const char *ScaleImageName(ScaleImageId id)
{
    switch (id) {
    case ScaleImageId::Goods:
        return "01PC0000000000";
    case ScaleImageId::Empty02:
        return "02PC0000000000";
    case ScaleImageId::Empty03:
        return "03PC0000000000";
    case ScaleImageId::Empty04:
        return "04PC0000000000";
    case ScaleImageId::GoodsIndex:
        return "05PC0000000000";
    case ScaleImageId::LabelFormats:
        return "06PC0000000000";
    case ScaleImageId::Fixed07:
        return "07PC0000000000";
    case ScaleImageId::Fixed08:
        return "08PC0000000000";
    case ScaleImageId::TerminalSettings:
        return "10PC0000000000";
    case ScaleImageId::Catalogue:
        return "32PC0000000001";
    }
    // Reached only for a value outside the named ids. ScaleImageFileName then yields just ".dat".
    return "";
}

int ScaleImageCapacity(ScaleImageId id)
{
    switch (id) {
    case ScaleImageId::Goods:
        return 1703936;
    case ScaleImageId::Empty02:
        return 16385;
    case ScaleImageId::Empty03:
        return 16385;
    case ScaleImageId::Empty04:
        return 8193;
    case ScaleImageId::GoodsIndex:
        return 503808;
    case ScaleImageId::LabelFormats:
        return 100001;
    case ScaleImageId::Fixed07:
        return 1001;
    case ScaleImageId::Fixed08:
        return 1001;
    case ScaleImageId::TerminalSettings:
        return 5001;
    case ScaleImageId::Catalogue:
        return 501;
    }
    // Same fallback as the name: an id with no case gets capacity 0.
    return 0;
}

QString ScaleImageFileName(ScaleImageId id)
{
    // Example: Catalogue gives "32PC0000000001.dat" and Goods gives "01PC0000000000.dat".
    return QString::fromLatin1(ScaleImageName(id)) + QStringLiteral(".dat");
}
