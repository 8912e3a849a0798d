/*
 * Implements the "preview" command. ReadOptions fills a PreviewOptions; Run then opens the
 * project, finds the template by its FormatNumber, reads its elements, and fills the value sources
 * the way the labels page or the goods page would. When a good is drawn, its texts are first
 * checked against the chosen language's character table, and under --strict a finding ends the run
 * there. The label is drawn by the LabelDrawingSetup's renderer and saved as PNG. The project
 * connection lives only in an inner block, so everything the drawing needs is read into variables
 * declared outside it before the project closes.
 */
#include "cli/PreviewCommand.h"

#include "cli/LabelDrawingSetup.h"
#include "cli/ProjectConnection.h"
#include "cli/UnshownTextCheck.h"
#include "labels/LabelGoodsReader.h"
#include "labels/TemplateElements.h"
#include "upload/GoodsRowSource.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

// After a successful ReadOptions, format holds the parsed FormatNumber, plu is set only when --plu
// was given, and sample and plu never both hold.
struct PreviewOptions
{
    QString project;
    QString out;
    qint64 format = -1;
    bool sample = false;
    std::optional<qint64> plu;
    LabelDrawingChoice drawing;
    bool strict = false;
};

// On failure toLongLong leaves number at 0 and the function returns false, so callers must look at
// the result and not at number. For example, "12" gives 12, while "12a" and "" give false.
bool ReadInteger(const QString &text, qint64 &number)
{
    bool ok = false;
    number = text.toLongLong(&ok);
    return ok;
}

// Checks in a fixed order and stops at the first problem, leaving its text in error: --format,
// then --plu, then their exclusion with --sample, then the drawing options, then exactly two
// positional arguments. On false, options may be partly filled.
bool ReadOptions(const QCommandLineParser &parser, PreviewOptions &options, QString *error)
{
    if (!parser.isSet(QStringLiteral("format"))) {
        *error = QStringLiteral("--format is required");
        return false;
    }
    if (!ReadInteger(parser.value(QStringLiteral("format")), options.format)) {
        *error = QStringLiteral("--format takes a template's FormatNumber");
        return false;
    }
    options.sample = parser.isSet(QStringLiteral("sample"));
    if (parser.isSet(QStringLiteral("plu"))) {
        qint64 plu = 0;
        if (!ReadInteger(parser.value(QStringLiteral("plu")), plu)) {
            *error = QStringLiteral("--plu takes a PLU number");
            return false;
        }
        options.plu = plu;
    }
    // Each option names a different good to draw. Given together they are a usage error rather
    // than one taking precedence.
    if (options.sample && options.plu) {
        *error = QStringLiteral("--sample and --plu exclude each other");
        return false;
    }
    if (!ReadLabelDrawingOptions(parser, &options.drawing, error))
        return false;
    // --strict only has an effect when a good is drawn, because only then are texts checked.
    options.strict = UnshownTextCheck::Strict(parser);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        *error = QStringLiteral("expected PROJECT and OUT.png");
        return false;
    }
    options.project = positional.at(0);
    options.out = positional.at(1);
    return true;
}

} // namespace

QString PreviewCommand::Name() const
{
    return QStringLiteral("preview");
}

QString PreviewCommand::Summary() const
{
    return QStringLiteral("draw a label template of a project as a PNG picture");
}

QString PreviewCommand::Help() const
{
    return QStringLiteral(
               "Usage: lumora-cli preview PROJECT OUT.png --format N [--sample | --plu N]\n"
               "                          [--lcid HEX] [--time YYYY-MM-DDTHH:MM:SS] [--strict]\n"
               "\n"
               "Draws the label template whose FormatNumber is N (main templates first, then\n"
               "total templates) the way the previews do, at full resolution: 8 dots per mm,\n"
               "one dot one pixel, 432 pixels wide. Writes it to OUT.png.\n"
               "\n"
               "Options:\n"
               "  --format N     the template's FormatNumber (required)\n"
               "  --sample       fill the fields from the test good, as the labels page does\n"
               "                 with \"Тестовый товар\" ticked\n"
               "  --plu N        fill them from the good with PLU N, as the goods page does\n"
               "                 with that good current\n"
               "                 (neither: the fields show their short names, as the labels\n"
               "                 page does with \"Тестовый товар\" cleared)\n"
               "  --lcid HEX     language of the font sheets, a hexadecimal language\n"
               "                 identifier (default 419, Russian)\n"
               "  --time T       local time of the packing and expiry dates (default: now)\n")
           + UnshownTextCheck::StrictHelp(17)
           + QStringLiteral(
               "                 (the good drawn, with --sample or --plu, is looked at)\n"
               "  -h, --help     show this text\n"
               "\n"
               "Exit codes: 0 picture written, 1 the project, the template, the good or the\n"
               "font sheets could not be read, the picture not written or --strict found\n"
               "that the language cannot show the good's texts, 2 wrong arguments.\n");
}

QList<QCommandLineOption> PreviewCommand::Options() const
{
    return QList<QCommandLineOption>{
               QCommandLineOption(QStringLiteral("format"), QString(), QStringLiteral("N")),
               QCommandLineOption(QStringLiteral("sample")),
               QCommandLineOption(QStringLiteral("plu"), QString(), QStringLiteral("N")),
               UnshownTextCheck::StrictOption()}
           + LabelDrawingOptions();
}

// Returns UsageError's code for bad arguments, kExitFailed for every later failure, and kExitOk
// once the PNG is written. Failure texts go to err and the success line to out.
int PreviewCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    PreviewOptions options;
    QString error;
    if (!ReadOptions(parser, options, &error))
        return UsageError(err, error);

    // Built before the project is opened, since it depends only on --lcid and --time. BaseSources
    // gives the time and locale, and the project reads below add to them.
    LabelDrawingSetup drawing(options.drawing);
    std::vector<TemplateRow> rows;
    LabelValueSources sources = drawing.BaseSources();
    // Set by FindTemplateOfFormat, then passed to the element reader and the renderer.
    int labelHeight = 0;
    {
        // The connection is closed at the end of this block. rows, labelHeight and sources are
        // declared outside it so they survive for the drawing.
        ProjectConnection connection(options.project);
        if (!OpenLabelProject(connection, Name(), options.project, err))
            return kExitFailed;
        const QSqlDatabase db = connection.Database();
        TemplateTable table = TemplateTable::Main;
        int button = 0;
        // On success table, button and labelHeight locate the template whose FormatNumber matches.
        // False when no main or total template has it.
        if (!FindTemplateOfFormat(db, options.format, table, button, labelHeight)) {
            err << "lumora-cli preview: the project has no template with FormatNumber "
                << options.format << '\n';
            return kExitFailed;
        }
        if (!ReadTemplateElements(db, table, button, labelHeight, rows, &error)) {
            err << "lumora-cli preview: cannot read the template: " << error << '\n';
            return kExitFailed;
        }
        // Read in every mode. The flags set below choose among short names, the sample good and
        // the current good as the pages would.
        sources.shortNames = ReadFieldShortNames(db);
        sources.sampleGood = ReadSampleGood(db);
        // With --plu the fields come from that good, as on the goods page, and a PLU the project
        // lacks fails the run. Otherwise the labels page's way is used, with sampleChecked
        // standing for the "Тестовый товар" box.
        if (options.plu) {
            sources.currentGood = ReadGoodByPlu(db, *options.plu);
            if (!sources.currentGood) {
                err << "lumora-cli preview: the project has no good with PLU " << *options.plu
                    << '\n';
                return kExitFailed;
            }
        } else {
            sources.labelsPage = true;
            sources.sampleChecked = options.sample;
        }
    }
    // The good whose texts are checked: the current good with --plu, the sample good with
    // --sample, and none when only short names are shown.
    const std::optional<GoodValues> &drawn =
        options.plu ? sources.currentGood : (options.sample ? sources.sampleGood : std::nullopt);
    // The good's PLU, code, name and ingredients are packed into a one-row goods source, so the
    // same unshown-text check the scale commands use runs over it. Under --strict a finding stops
    // the run before anything is drawn or written.
    if (drawn) {
        GoodsRow row;
        row.plu = drawn->plu.toLongLong();
        row.code = drawn->code;
        row.name = drawn->name;
        row.ingredients = drawn->ingredients;
        const std::vector<GoodsRow> drawnRows{row};
        GoodsVectorSource source(drawnRows);
        if (!UnshownTextCheck::Report(FindUnshownText(source, drawing.CharTable()),
                                      options.drawing.lcid, options.strict, Name(), err))
            return kExitFailed;
    }
    QImage picture;
    // The picture's size comes from the renderer, and the success line reports its width and
    // height. On failure error holds the renderer's reason.
    if (!drawing.Renderer().DrawLabel(rows, labelHeight, sources, picture, &error)) {
        err << "lumora-cli preview: " << error << '\n';
        return kExitFailed;
    }
    // The "PNG" format is passed explicitly, so the writer does not depend on the extension of
    // out. False when the file cannot be written.
    if (!picture.save(options.out, "PNG")) {
        err << "lumora-cli preview: cannot write \"" << QDir::toNativeSeparators(options.out)
            << "\"\n";
        return kExitFailed;
    }
    out << "Wrote " << picture.width() << " x " << picture.height() << " label of template "
        << options.format << " to " << QDir::toNativeSeparators(options.out) << '\n';
    return kExitOk;
}
