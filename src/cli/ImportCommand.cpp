/*
 * Runs the import command, which replaces a project's goods with the rows of a spreadsheet or CSV
 * file. Run validates the two positionals, --label-height and --encoding, then opens the project
 * and picks the label height when none was given. It then calls ImportGoodsFromSpreadsheet, which
 * checks the whole file before changing anything. After a successful import it makes sure the
 * Goods(PLU) index exists. Failures are reported as text, and also as a JSON error with 1-based
 * row and column when --json is set.
 */
#include "cli/ImportCommand.h"

#include "cli/CliJson.h"
#include "cli/ProjectConnection.h"
#include "goods/CsvEncoding.h"
#include "goods/GoodsImport.h"
#include "project/ProjectSchema.h"
#include "project/ProjectSettings.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// The match is on exact text, so "030" or " 30" is not a valid height.
bool IsLabelHeight(const QString &text)
{
    return text == QLatin1String("30") || text == QLatin1String("40")
           || text == QLatin1String("60");
}

} // namespace

QString ImportCommand::Name() const
{
    return QStringLiteral("import");
}

QString ImportCommand::Summary() const
{
    return QStringLiteral("replace a project's goods with the rows of an .xlsx, .xls or .csv file");
}

QString ImportCommand::Help() const
{
    return QStringLiteral(
        "Usage: lumora-cli import PROJECT FILE [--label-height 30|40|60]\n"
        "                        [--encoding utf-8|windows-1251]\n"
        "\n"
        "Replaces every good of the project file PROJECT with the rows of the active\n"
        "sheet of FILE (.xlsx or .xls), or of the CSV file FILE (named .csv, in any\n"
        "case). The first row holds the column titles; the columns are PLU, name,\n"
        "ingredients, price, shelf life, main label template (1-5) and total label\n"
        "template (1-5). The whole file is checked first: on any fault the project is\n"
        "left unchanged.\n"
        "\n"
        "CSV: the delimiter (\";\", \",\" or tab) is the one the first line uses most;\n"
        "values with a delimiter, a quote or a line break are quoted (\"...\"), a quote\n"
        "inside doubled. A row in messages is a record, as a spreadsheet program\n"
        "shows it: a quoted value spanning lines is still one row.\n"
        "\n"
        "Options:\n"
        "  --label-height H     label size whose templates the goods get (default: the\n"
        "                       project's \"MainLabelSize\", else 30)\n"
        "  --encoding E         a CSV file's encoding, utf-8 or windows-1251 (default:\n"
        "                       found from the file: a byte-order mark or valid UTF-8\n"
        "                       is UTF-8, anything else Windows-1251)\n"
        "\n"
        "  --json               print one JSON document on standard output:\n"
        "                       {\"command\": \"import\", \"ok\": true, \"goods_read\": N,\n"
        "                       \"goods_written\": N} or {\"command\": \"import\", \"ok\":\n"
        "                       false, \"goods_written\": 0, \"error\": {\"message\",\n"
        "                       \"row\", \"column\"}} (row and column as the spreadsheet\n"
        "                       counts them, 1-based; null when the fault is not a cell's)\n"
        "\n"
        "Exit codes: 0 imported, 1 nothing changed because of a fault, 2 wrong arguments.\n");
}

QList<QCommandLineOption> ImportCommand::Options() const
{
    return {QCommandLineOption(QStringLiteral("label-height"), QString(), QStringLiteral("H")),
            QCommandLineOption(QStringLiteral("encoding"), QString(), QStringLiteral("E")),
            CliJson::Option()};
}

int ImportCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    const QStringList positional = parser.positionalArguments();
    // An unset option gives an empty value here; that emptiness later selects the project's own
    // height.
    QString height = parser.value(QStringLiteral("label-height"));
    if (positional.size() != 2)
        return UsageError(err, QStringLiteral("expected PROJECT FILE"));
    // isSet limits this check to a height the user actually gave; the project's fallback is
    // validated separately below.
    if (parser.isSet(QStringLiteral("label-height")) && !IsLabelHeight(height))
        return UsageError(err, QStringLiteral("--label-height takes 30, 40 or 60"));
    // Detect lets the importer choose from a byte-order mark or valid UTF-8 when no --encoding is
    // given.
    CsvEncoding encoding = CsvEncoding::Detect;
    if (parser.isSet(QStringLiteral("encoding"))) {
        if (!ParseCsvEncoding(parser.value(QStringLiteral("encoding")), &encoding))
            return UsageError(err, QStringLiteral("--encoding takes utf-8 or windows-1251"));
        // The value is parsed before the path is checked, so a bad value is reported even for an
        // .xlsx file.
        if (!IsCsvPath(positional.at(1)))
            return UsageError(err, QStringLiteral("--encoding is for .csv files only"));
    }

    const bool json = CliJson::Wanted(parser);
    // Row and column values of 0 or less become JSON null. A fault that is not tied to a cell
    // passes 0, 0 and shows null for both.
    const auto failed = [&](const QString &message, int row, int column) {
        if (json)
            CliJson::Write(
                out, Name(), false,
                {{QStringLiteral("goods_written"), 0},
                 {QStringLiteral("error"),
                  QJsonObject{{QStringLiteral("message"), message},
                              {QStringLiteral("row"), row > 0 ? QJsonValue(row) : QJsonValue()},
                              {QStringLiteral("column"),
                               column > 0 ? QJsonValue(column) : QJsonValue()}}}});
        return kExitFailed;
    };
    ProjectConnection project(positional.at(0), false);
    QString error;
    if (!project.Open(&error)) {
        Failure(err, positional.at(0) + QStringLiteral(": ") + error);
        // The same path-prefixed text goes to err and into the JSON error message.
        return failed(positional.at(0) + QStringLiteral(": ") + error, 0, 0);
    }
    // Fallback: the project's "MainLabelSize" when it is 30, 40 or 60, otherwise 30. A stored "50"
    // gives 30.
    if (height.isEmpty()) {
        height = ReadSetting(project.Database(), QStringLiteral("MainLabelSize"), QString());
        if (!IsLabelHeight(height))
            height = QStringLiteral("30");
    }
    const GoodsImportResult result =
        ImportGoodsFromSpreadsheet(project.Database(), positional.at(1), height.toInt(), encoding);
    // The note is printed whether or not the import succeeds.
    if (!result.note.isEmpty())
        err << "lumora-cli import: " << result.note << "\n";
    // The importer has left the project unchanged, so only the message and the faulting cell are
    // reported.
    if (!result.ok) {
        err << result.message << "\n";
        return failed(result.message, result.faultRow, result.faultColumn);
    }
    // The index the window adds at load: a large catalogue's PLU lookups and
    // the image build's count of the goods left out read it, not every page.
    // Only after a successful import: a failed one leaves the file as it was.
    QString indexError;
    // A failure here is only a warning: the goods are already imported and the run still exits 0.
    if (!EnsureGoodsPluIndex(project.Database(), &indexError))
        err << "lumora-cli import: no index on Goods(PLU), lookups scan the table: " << indexError
            << "\n";
    // Both JSON counts are the same goodsCount, since every row read is written.
    CliJson::HumanStream(json, out, err) << "Imported " << result.goodsCount << " goods.\n";
    if (json)
        CliJson::Write(out, Name(), true,
                       {{QStringLiteral("goods_read"), result.goodsCount},
                        {QStringLiteral("goods_written"), result.goodsCount}});
    return kExitOk;
}
