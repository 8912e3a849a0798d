/*
 * Implements the "proof" command, which draws the goods' labels with their main templates onto A4
 * pages of one PDF. ReadOptions collects the project, the output path, an optional PLU list and
 * the drawing options. Run opens the project, reads every main template, puts the field short
 * names and the sample good into the base value sources, and opens a goods query over all goods or
 * over the PLUs named. WriteProofSheet walks that query with the templates and the setup's
 * renderer and fills the counts printed at the end. The connection and the query both stay alive
 * for the whole of Run.
 */
#include "cli/ProofCommand.h"

#include "cli/LabelDrawingSetup.h"
#include "cli/ProjectConnection.h"
#include "labels/LabelGoodsReader.h"
#include "labels/ProofGoods.h"
#include "labels/ProofSheet.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

// plus keeps the PLUs in the order given, duplicates included. It is empty when no --plu was
// given, and then every good is drawn.
struct ProofOptions
{
    QString project;
    QString out;
    QList<qint64> plus; // empty: every good
    LabelDrawingChoice drawing;
};

// Appends each comma-separated, trimmed part of text to plus: "5, 7,9" appends 5, 7 and 9. An
// empty part, as in "5,,7" or a trailing comma, fails the whole list, though parts before it are
// already appended.
bool ReadPluList(const QString &text, QList<qint64> *plus)
{
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 plu = part.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        plus->append(plu);
    }
    return true;
}

bool ReadOptions(const QCommandLineParser &parser, ProofOptions &options, QString *error)
{
    // --plu may be repeated, and all its lists are joined in order, so "--plu 3,1 --plu 2" gives
    // 3, 1, 2.
    if (parser.isSet(QStringLiteral("plu"))) {
        for (const QString &value : parser.values(QStringLiteral("plu"))) {
            if (!ReadPluList(value, &options.plus)) {
                *error = QStringLiteral("--plu takes PLU numbers separated by commas");
                return false;
            }
        }
    }
    if (!ReadLabelDrawingOptions(parser, &options.drawing, error))
        return false;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        *error = QStringLiteral("expected PROJECT and OUT.pdf");
        return false;
    }
    options.project = positional.at(0);
    options.out = positional.at(1);
    return true;
}

} // namespace

QString ProofCommand::Name() const
{
    return QStringLiteral("proof");
}

QString ProofCommand::Summary() const
{
    return QStringLiteral("draw the goods' labels at true size into a PDF proof sheet");
}

QString ProofCommand::Help() const
{
    return QStringLiteral(
        "Usage: lumora-cli proof PROJECT OUT.pdf [--plu N[,N...]]\n"
        "                        [--lcid HEX] [--time YYYY-MM-DDTHH:MM:SS]\n"
        "\n"
        "Draws the label of every good (in PLU order) with its main template, the way\n"
        "the previews do, at true size (8 dots per mm: a label 432 dots wide is 54 mm)\n"
        "on A4 pages, three labels across, with \"PLU N\" under each. Goods whose main\n"
        "label is switched off are left out. Writes OUT.pdf whole or not at all.\n"
        "\n"
        "Options:\n"
        "  --plu N[,N...]  only the goods with these PLUs, in this order (the option\n"
        "                  may be repeated); a PLU the project lacks is an error\n"
        "  --lcid HEX      language of the font sheets, a hexadecimal language\n"
        "                  identifier (default 419, Russian)\n"
        "  --time T        local time of the packing and expiry dates (default: now)\n"
        "  -h, --help      show this text\n"
        "\n"
        "Exit codes: 0 sheet written, 1 the project, a PLU or the font sheets could not\n"
        "be read, no good has a main label, or the file could not be written, 2 wrong\n"
        "arguments.\n");
}

QList<QCommandLineOption> ProofCommand::Options() const
{
    return QList<QCommandLineOption>{
               QCommandLineOption(QStringLiteral("plu"), QString(), QStringLiteral("N"))}
           + LabelDrawingOptions();
}

// Returns UsageError's code for bad arguments, kExitFailed through Failure for anything that stops
// the sheet, and kExitOk once it is written. The counts go to out.
int ProofCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    ProofOptions options;
    QString error;
    if (!ReadOptions(parser, options, &error))
        return UsageError(err, error);

    // Made before the project opens, since the renderer and the time depend only on --lcid and
    // --time.
    LabelDrawingSetup drawing(options.drawing);
    ProjectConnection connection(options.project);
    if (!OpenLabelProject(connection, Name(), options.project, err))
        return kExitFailed;
    const QSqlDatabase db = connection.Database();

    // Read whole before any good is looked at, then handed to WriteProofSheet.
    QHash<qint64, ProofTemplate> templates;
    if (!ReadMainTemplates(db, &templates, &error))
        return Failure(err, QStringLiteral("cannot read the templates: ") + error);
    // One set of base sources is passed to WriteProofSheet for all the labels of the sheet.
    LabelValueSources base = drawing.BaseSources();
    base.shortNames = ReadFieldShortNames(db);
    base.sampleGood = ReadSampleGood(db);

    ProofGoodsQuery goods;
    if (options.plus.isEmpty()) {
        if (!goods.OpenAll(db, &error))
            return Failure(err, QStringLiteral("cannot read the goods: ") + error);
    } else {
        // FindGoodIdsByPlu fails in two ways: with a text in error when reading fails, or with
        // error empty and missing set to a PLU it could not find. error is cleared first so that
        // an empty text means a missing PLU.
        QList<qint64> ids;
        qint64 missing = 0;
        error.clear();
        if (!FindGoodIdsByPlu(db, options.plus, &ids, &missing, &error)) {
            if (!error.isEmpty())
                return Failure(err, QStringLiteral("cannot read the goods: ") + error);
            return Failure(err, QStringLiteral("the project has no good with PLU %1").arg(missing));
        }
        if (!goods.OpenIds(db, ids, &error))
            return Failure(err, QStringLiteral("cannot read the goods: ") + error);
    }

    ProofSheetResult result;
    // result counts the labels, the pages and the goods left out for lacking a main label. The
    // help promises the file is written whole or not at all.
    if (!WriteProofSheet(goods, templates, base, drawing.Renderer(), options.out, &result, &error))
        return Failure(err, QStringLiteral("cannot write \"%1\": %2")
                                .arg(QDir::toNativeSeparators(options.out), error));
    out << "Wrote " << result.labels << " labels on " << result.pages << " pages to "
        << QDir::toNativeSeparators(options.out) << '\n';
    // Goods without a main label do not fail the run; they only add this line.
    if (result.withoutLabel > 0)
        out << result.withoutLabel << " goods without a main label left out\n";
    return kExitOk;
}
