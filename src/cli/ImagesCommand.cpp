/*
 * Runs the images command, which builds a project's scale data images and writes them into a
 * folder. ReadOptions turns the parsed line into ImagesOptions. Run then opens the project in an
 * inner block and streams its goods through a GoodsReader wrapped in UnshownTextOfSentGoods while
 * BuildAllImages runs, so unshowable text is counted only for goods that actually go in. After the
 * block closes the connection, ScaleDataFiles::Write stores the images and notes about skipped
 * goods are printed. Faults surface in this order: reading, the strict check, the build, writing.
 */
#include "cli/ImagesCommand.h"

#include "app/Clock.h"
#include "app/ScaleLanguage.h"
#include "cli/ProjectConnection.h"
#include "cli/UnshownTextCheck.h"
#include "labels/AnsiCodePage.h"
#include "terminal/TerminalOption.h"
#include "upload/ScaleDataFiles.h"
#include "upload/ScaleImageReader.h"
#include "upload/ScaleImages.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

// Hexadecimal 419, the default language the help text names.
constexpr uint32_t kDefaultLcid = 0x419;

// Defaults here stand until ReadOptions overrides them from options that are set.
struct ImagesOptions
{
    QString project;
    QString outDir;
    // ReadOptions keeps this between 1 and 0xFFFF.
    uint32_t lcid = kDefaultLcid;
    std::optional<bool> trade; // unset: as the project's settings page shows it
    QDateTime time;            // invalid: now
    bool strict = false;
};

// Reads the parsed line; on failure returns false with the reason.
bool ReadOptions(const QCommandLineParser &parser, ImagesOptions &options, QString *error)
{
    // The value is read as hexadecimal, so "419" gives 0x419 (1049). "0", "10000" and non-hex text
    // are refused.
    if (parser.isSet(QStringLiteral("lcid"))) {
        bool ok = false;
        options.lcid = parser.value(QStringLiteral("lcid")).toUInt(&ok, 16);
        if (!ok || options.lcid == 0 || options.lcid > 0xFFFF) {
            *error = QStringLiteral(
                "--lcid takes a language identifier in hexadecimal, for example 419");
            return false;
        }
    }
    // Giving both flags is an error. Giving neither leaves trade unset so the project's setting
    // decides later in Run.
    const bool trade = parser.isSet(QStringLiteral("trade"));
    const bool industrial = parser.isSet(QStringLiteral("industrial"));
    if (trade && industrial) {
        *error = QStringLiteral("--trade and --industrial exclude each other");
        return false;
    }
    if (trade || industrial)
        options.trade = trade;
    options.strict = UnshownTextCheck::Strict(parser);
    // The format must match exactly, with a literal T and seconds; anything else yields an invalid
    // time and a usage error.
    if (parser.isSet(QStringLiteral("time"))) {
        options.time = QDateTime::fromString(parser.value(QStringLiteral("time")),
                                             QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!options.time.isValid()) {
            *error = QStringLiteral("--time takes a local time as YYYY-MM-DDTHH:MM:SS");
            return false;
        }
    }
    // Positional arguments are checked last, so an option fault is reported before a wrong count.
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        *error = QStringLiteral("expected PROJECT and OUTDIR");
        return false;
    }
    options.project = positional.at(0);
    options.outDir = positional.at(1);
    return true;
}

} // namespace

QString ImagesCommand::Name() const
{
    return QStringLiteral("images");
}

QString ImagesCommand::Summary() const
{
    return QStringLiteral("write the scale data files of a project into a folder");
}

QString ImagesCommand::Help() const
{
    return QStringLiteral(
               "Usage: lumora-cli images PROJECT OUTDIR [--lcid HEX] [--trade | --industrial]\n"
               "                         [--time YYYY-MM-DDTHH:MM:SS] [--strict]\n"
               "\n"
               "Builds the scale data images of the project file PROJECT and writes them into\n"
               "OUTDIR (created when missing) under the names the USB flash export uses:\n"
               "\"scales.prj\" (only when OUTDIR has none yet) and the ten files\n"
               "01PC0000000000.dat ... 08PC0000000000.dat, 10PC0000000000.dat and\n"
               "32PC0000000001.dat. All goods go in, in table order.\n"
               "\n"
               "Options:\n"
               "  --lcid HEX     language of the scales' code page, a hexadecimal language\n"
               "                 identifier (default 419, Russian)\n"
               "  --trade        write the terminal settings for the trade indication type\n"
               "  --industrial   write them for the industrial indication type\n"
               "                 (default: as the project's \"SettingsOperation\" says: trade\n"
               "                 unless it holds \"10\" or is missing)\n"
               "  --time T       local time written into the catalogue (default: now)\n")
           + UnshownTextCheck::StrictHelp(17)
           + QStringLiteral(
               "  -h, --help     show this text\n"
               "\n"
               "Exit codes: 0 files written, 1 the project could not be read, a file could\n"
               "not be written or --strict found goods the language cannot show, 2 wrong\n"
               "arguments.\n");
}

QList<QCommandLineOption> ImagesCommand::Options() const
{
    return {QCommandLineOption(QStringLiteral("lcid"), QString(), QStringLiteral("HEX")),
            QCommandLineOption(QStringLiteral("trade")),
            QCommandLineOption(QStringLiteral("industrial")),
            QCommandLineOption(QStringLiteral("time"), QString(), QStringLiteral("T")),
            UnshownTextCheck::StrictOption()};
}

int ImagesCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    ImagesOptions options;
    QString error;
    if (!ReadOptions(parser, options, &error))
        return UsageError(err, error);

    // These are declared outside the block because they are read after the connection has closed.
    ScaleImageInputs inputs;
    ScaleImages images;
    ScaleImagesBuildResult built;
    {
        ProjectConnection connection(options.project);
        // The goods are read while the build runs, so it stops at a full goods image.
        ScaleImageReader::GoodsReader goods;
        // The character table derived from the LCID serves both the unshown-text count and the
        // build, so the two agree on what can be shown.
        const ScaleCharTable scaleTable = ScaleCharTable::ForLcid(options.lcid);
        // Counted among the goods the images take (the scales get no other),
        // while they are built.
        UnshownTextOfSentGoods sent(goods, scaleTable);
        // The && chain stops at the first failing step, and that step's reason is left in error.
        bool read = connection.Open(&error) && goods.OpenAll(connection.Database(), &error)
                    && ScaleImageReader::ReadProjectParts(connection.Database(), inputs, &error);
        if (read) {
            // value_or evaluates its argument every time, so the project's setting is read even
            // when --trade or --industrial was given; it is used only when neither was.
            inputs.tradeIndication = options.trade.value_or(
                TerminalOption::Indication().ReadSecondChosen(connection.Database()));
            inputs.buildTime = options.time.isValid() ? options.time : Clock::CurrentDateTime();
            built = BuildAllImages(inputs, sent, scaleTable, AnsiCodePage::Windows1251(), images);
            // Read faults during streaming show only through the reader's Error after the build. A
            // build can complete and still make the run fail as a read error.
            error = goods.Error();
            read = error.isEmpty();
        }
        // The strict check runs only after a clean read. Report writes its own explanation, so Run
        // returns without the generic read message.
        if (read
            && !UnshownTextCheck::Report(sent.Found(), options.lcid, options.strict, Name(), err))
            return kExitFailed;
        if (!read) {
            err << "lumora-cli images: cannot read project \""
                << QDir::toNativeSeparators(options.project) << "\": " << error << '\n';
            return kExitFailed;
        }
    }
    // A build that is not Ok writes no files.
    if (!built.Ok()) {
        err << "lumora-cli images: " << LabelFormatsFullMessage() << '\n';
        return kExitFailed;
    }

    QString failedPath;
    // On failure failedPath names the file that could not be written, and it is shown with native
    // separators.
    if (!ScaleDataFiles::Write(images, options.outDir, &failedPath)) {
        err << "lumora-cli images: cannot write \"" << QDir::toNativeSeparators(failedPath)
            << "\"\n";
        return kExitFailed;
    }

    // A full goods image still writes the files and exits 0; the note goes to the error stream.
    if (built.goodsImageFull)
        err << "lumora-cli images: " << GoodsImageFullNote(built) << '\n';
    // Goods without an ID are left out of the images, and only their count is reported.
    if (built.goodsWithoutId > 0)
        err << "lumora-cli images: " << built.goodsWithoutId << " goods without an ID skipped\n";
    // The LCID is printed back as uppercase hexadecimal, so 0x419 shows as "419", the form --lcid
    // takes.
    out << "Wrote " << built.goodsWritten << " goods, "
        << (inputs.tradeIndication ? "trade" : "industrial") << " indication, LCID "
        << QString::number(options.lcid, 16).toUpper() << ", to "
        << QDir::toNativeSeparators(options.outDir) << '\n';
    return kExitOk;
}
