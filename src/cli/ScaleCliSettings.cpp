/*
 * Reads the scale commands' --edition and --port-map options, then that edition's settings the way
 * the program's start reads them, into the ScaleCliSettings fields. Options and OptionsHelp
 * describe the two options. Load must run on a parsed line before the fields are used, because it
 * opens the settings file and fills dataFolder, link, lcid and scaleTable.
 */
#include "cli/ScaleCliSettings.h"

#include "app/startup/AppEnvironment.h"
#include "scales/ScaleLinkOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

namespace {

const QString kEdition = QStringLiteral("edition");
const QString kPortMap = QStringLiteral("port-map");

} // namespace

QList<QCommandLineOption> ScaleCliSettings::Options()
{
    return {QCommandLineOption(kEdition, QString(), QStringLiteral("N")),
            QCommandLineOption(kPortMap, QString(), QStringLiteral("COMn=DEV"))};
}

bool ScaleCliSettings::Load(const QCommandLineParser &parser, QString *error)
{
    // Only the exact texts "0", "1" and "2" pass, so " 1" or "01" are refused. Without the option,
    // edition keeps its default of 2.
    if (parser.isSet(kEdition)) {
        const QString value = parser.value(kEdition);
        if (value != QLatin1String("0") && value != QLatin1String("1")
            && value != QLatin1String("2")) {
            *error = QStringLiteral("--edition takes 0, 1 or 2");
            return false;
        }
        edition = value.toInt();
    }
    QMap<QString, QString> portMap;
    // "COM" with a port number, then "=" and a non-empty device, matched case-insensitively. So
    // "com3=/dev/pts/4" matches, and its key is stored as "COM3".
    static const QRegularExpression mapping(QStringLiteral("^(COM[0-9]+)=(.+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString &value : parser.values(kPortMap)) {
        const QRegularExpressionMatch match = mapping.match(value);
        if (!match.hasMatch()) {
            *error = QStringLiteral("--port-map takes COMn=DEVICE, for example COM3=/dev/pts/4");
            return false;
        }
        // A later mapping for the same port replaces an earlier one.
        portMap.insert(match.captured(1).toUpper(), match.captured(2));
    }

    AppEnvironment environment(static_cast<Edition>(edition),
                               QCoreApplication::applicationDirPath());
    environment.OpenSettings();
    dataFolder = environment.Paths().dataFolder;
    link = LinkOptionsFromSettings(environment.Settings());
    // Applied after the settings file's own serial port map, so a --port-map entry overrides the
    // file's entry for that port in this run only.
    for (auto it = portMap.cbegin(); it != portMap.cend(); ++it)
        link.serialPorts.insert(it.key(), it.value());

    // The lcid chosen here also picks the character table the goods' texts are checked and drawn
    // with.
    lcid = StoredLcidOrSystemDefault(environment.Settings().Ini());
    scaleTable = ScaleCharTable::ForLcid(lcid);
    return true;
}

QString ScaleCliSettings::OptionsHelp()
{
    return QStringLiteral(
        "  --edition N          0, 1 or 2 (default 2): whose \"Vagora.ini\" gives the\n"
        "                       language (\"LCID\"), the TCP time-outs and the\n"
        "                       [SerialPorts] map, and whose data folder is used\n"
        "  --port-map COMn=DEV  open DEV for \"COMn\" in this run (repeatable)\n");
}
