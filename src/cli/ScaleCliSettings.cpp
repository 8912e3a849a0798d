#include "cli/ScaleCliSettings.h"

#include "app/AppPaths.h"
#include "app/Edition.h"
#include "app/ProgramSettings.h"
#include "scales/ScaleLinkOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

bool ScaleCliSettings::Load(QStringList &args, QString *error)
{
    QMap<QString, QString> portMap;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg != QLatin1String("--edition") && arg != QLatin1String("--port-map")) {
            rest << arg;
            continue;
        }
        if (i + 1 >= args.size()) {
            *error = arg + QStringLiteral(" needs a value");
            return false;
        }
        const QString value = args.at(++i);
        if (arg == QLatin1String("--edition")) {
            if (value != QLatin1String("0") && value != QLatin1String("1") && value != QLatin1String("2")) {
                *error = QStringLiteral("--edition takes 0, 1 or 2");
                return false;
            }
            edition = value.toInt();
            continue;
        }
        static const QRegularExpression mapping(QStringLiteral("^(COM[0-9]+)=(.+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = mapping.match(value);
        if (!match.hasMatch()) {
            *error = QStringLiteral("--port-map takes COMn=DEVICE, for example COM3=/dev/pts/4");
            return false;
        }
        portMap.insert(match.captured(1).toUpper(), match.captured(2));
    }
    args = rest;

    const AppPaths paths = AppPaths::For(static_cast<Edition>(edition),
                                         QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    dataFolder = paths.dataFolder;
    const ProgramSettings settings(paths.programSettingsPath);
    link = LinkOptionsFromSettings(settings);
    for (auto it = portMap.cbegin(); it != portMap.cend(); ++it)
        link.serialPorts.insert(it.key(), it.value());

    bool ok = false;
    lcid = settings.ReadString(QStringLiteral("Settings"), QStringLiteral("LCID"), QString()).toUInt(&ok, 16);
    if (!ok || lcid == 0)
        lcid = SystemDefaultLcid();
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

bool ScaleCliSettings::SplitArguments(const QStringList &args, const QString &repeatedOption,
                                      QStringList *values, QString *positional, QString *error)
{
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == repeatedOption && i + 1 < args.size()) {
            values->append(args.at(++i));
        } else if (args.at(i).startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("unknown or incomplete option ") + args.at(i);
            return false;
        } else {
            rest << args.at(i);
        }
    }
    if (rest.size() != 1) {
        *error = QStringLiteral("expected one PROJECT");
        return false;
    }
    *positional = rest.first();
    return true;
}
