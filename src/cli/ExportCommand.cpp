/*
 * Runs the export command, which writes a project's goods to one file in one of three formats. Run
 * checks the arguments first: exactly one PROJECT, exactly one target among --xlsx, --csv and
 * --docx, and --encoding only together with --csv. Only then does it open the project through
 * ProjectConnection and dispatch to the matching writer with a default GoodsView. A failed write
 * is reported with a caption naming the format and exits with kExitFailed.
 */
#include "cli/ExportCommand.h"

#include "cli/ProjectConnection.h"
#include "goods/CsvEncoding.h"
#include "goods/GoodsCsvExport.h"
#include "goods/GoodsDocxExport.h"
#include "goods/GoodsExportTexts.h"
#include "goods/GoodsView.h"
#include "goods/GoodsXlsxExport.h"
#include "terminal/KeysQuantity.h"

#include <QCommandLineParser>
#include <QTextStream>

QString ExportCommand::Name() const
{
    return QStringLiteral("export");
}

QString ExportCommand::Summary() const
{
    return QStringLiteral(
        "write a project's goods to an .xlsx or .csv file, or its keys to a .docx file");
}

QString ExportCommand::Help() const
{
    return QStringLiteral(
        "Usage: lumora-cli export PROJECT --xlsx OUT\n"
        "       lumora-cli export PROJECT --csv OUT [--encoding utf-8|windows-1251]\n"
        "       lumora-cli export PROJECT --docx OUT\n"
        "\n"
        "--xlsx writes every good of the project file PROJECT, in the table's order, to\n"
        "the spreadsheet OUT, in the columns the import reads. --csv writes the same\n"
        "columns as a CSV file for a till or an accounting system: \";\"-separated,\n"
        "quoted where needed, CRLF line ends, prices with a decimal comma, in UTF-8\n"
        "with a byte-order mark or, with --encoding windows-1251, in Windows-1251 (a\n"
        "character that code page lacks is refused with its row and column). --docx\n"
        "writes a table of the goods with the quick-call keys of the project's keyboard\n"
        "(\"KeysQuantity\") they sit on. OUT is replaced only once the new file is\n"
        "complete.\n"
        "\n"
        "Exit codes: 0 written, 1 the project or OUT could not be read or written,\n"
        "2 wrong arguments.\n");
}

QList<QCommandLineOption> ExportCommand::Options() const
{
    return {QCommandLineOption(QStringLiteral("xlsx"), QString(), QStringLiteral("OUT")),
            QCommandLineOption(QStringLiteral("csv"), QString(), QStringLiteral("OUT")),
            QCommandLineOption(QStringLiteral("docx"), QString(), QStringLiteral("OUT")),
            QCommandLineOption(QStringLiteral("encoding"), QString(), QStringLiteral("E"))};
}

int ExportCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    // The kind is fixed once from whichever option was given and drives the encoding check, the
    // target choice and the writer switch.
    enum class Kind { Xlsx, Csv, Docx };
    const QStringList xlsxTargets = parser.values(QStringLiteral("xlsx"));
    const QStringList csvTargets = parser.values(QStringLiteral("csv"));
    const QStringList docxTargets = parser.values(QStringLiteral("docx"));
    // The sum counts repeated options as well, so "--xlsx a --xlsx b" totals 2 and is refused,
    // just like "--xlsx a --csv b".
    if (parser.positionalArguments().size() != 1
        || xlsxTargets.size() + csvTargets.size() + docxTargets.size() != 1)
        return UsageError(
            err, QStringLiteral("expected PROJECT and one of --xlsx OUT, --csv OUT, --docx OUT"));
    // Exactly one list is non-empty here, so the order of these tests cannot pick a wrong kind.
    const Kind kind = !xlsxTargets.isEmpty()  ? Kind::Xlsx
                      : !csvTargets.isEmpty() ? Kind::Csv
                                              : Kind::Docx;
    // A written file needs a definite encoding, so the default is UTF-8 rather than detection.
    CsvEncoding encoding = CsvEncoding::Utf8;
    if (parser.isSet(QStringLiteral("encoding"))) {
        // The kind is checked before the value, so "--xlsx out --encoding utf-8" is refused even
        // though the value itself is valid.
        if (kind != Kind::Csv)
            return UsageError(err, QStringLiteral("--encoding is for --csv only"));
        if (!ParseCsvEncoding(parser.value(QStringLiteral("encoding")), &encoding))
            return UsageError(err, QStringLiteral("--encoding takes utf-8 or windows-1251"));
    }
    const QString projectPath = parser.positionalArguments().first();
    const QString target = kind == Kind::Xlsx  ? xlsxTargets.first()
                           : kind == Kind::Csv ? csvTargets.first()
                                               : docxTargets.first();

    ProjectConnection project(projectPath);
    QString error;
    // Open failures are prefixed with the project path, so the message shows which file could not
    // be read.
    if (!project.Open(&error))
        return Failure(err, projectPath + QStringLiteral(": ") + error);
    // The connection object stays in scope until Run returns, which keeps this handle usable for
    // the writers.
    const QSqlDatabase db = project.Database();
    bool written = false;
    QString caption;
    switch (kind) {
    case Kind::Xlsx:
        // A default GoodsView is passed to every writer, matching the help's promise of every good
        // in the table's order.
        written = WriteGoodsXlsx(db, GoodsView(), target, &error);
        caption = GoodsExportTexts::ExcelCaption();
        break;
    case Kind::Csv:
        written = WriteGoodsCsv(db, GoodsView(), target, encoding, &error);
        caption = GoodsExportTexts::CsvCaption();
        break;
    case Kind::Docx:
        // Only the Word export also needs the keyboard's quick-call keys, read from the same
        // database.
        written = WriteGoodsDocx(db, GoodsView(), ReadKeysQuantity(db), target, &error);
        caption = GoodsExportTexts::WordCaption();
        break;
    }
    // The caption names the format so the error line says which export failed; WriteFailed adds
    // the target path and the writer's reason.
    if (!written) {
        err << caption << ": " << GoodsExportTexts::WriteFailed(target, error) << "\n";
        return kExitFailed;
    }
    out << "Written " << target << "\n";
    return kExitOk;
}
