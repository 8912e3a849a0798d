#include "cli/ExportCommand.h"

#include "cli/ProjectConnection.h"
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
    return QStringLiteral("write a project's goods to an .xlsx or its keys to a .docx file");
}

QString ExportCommand::Help() const
{
    return QStringLiteral(
        "Usage: lumora-cli export PROJECT --xlsx OUT\n"
        "       lumora-cli export PROJECT --docx OUT\n"
        "\n"
        "--xlsx writes every good of the project file PROJECT, in the table's order, to\n"
        "the spreadsheet OUT, in the columns the import reads. --docx writes a table of\n"
        "the goods with the quick-call keys of the project's keyboard (\"KeysQuantity\")\n"
        "they sit on. OUT is replaced only once the new file is complete.\n"
        "\n"
        "Exit codes: 0 written, 1 the project or OUT could not be read or written,\n"
        "2 wrong arguments.\n");
}

QList<QCommandLineOption> ExportCommand::Options() const
{
    return {QCommandLineOption(QStringLiteral("xlsx"), QString(), QStringLiteral("OUT")),
            QCommandLineOption(QStringLiteral("docx"), QString(), QStringLiteral("OUT"))};
}

int ExportCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    const QStringList xlsxTargets = parser.values(QStringLiteral("xlsx"));
    const QStringList docxTargets = parser.values(QStringLiteral("docx"));
    if (parser.positionalArguments().size() != 1 || xlsxTargets.size() + docxTargets.size() != 1)
        return UsageError(err,
                          QStringLiteral("expected PROJECT and one of --xlsx OUT, --docx OUT"));
    const QString projectPath = parser.positionalArguments().first();
    const bool spreadsheet = !xlsxTargets.isEmpty();
    const QString target = spreadsheet ? xlsxTargets.first() : docxTargets.first();

    ProjectConnection project(projectPath);
    QString error;
    if (!project.Open(&error))
        return Failure(err, projectPath + QStringLiteral(": ") + error);
    const QSqlDatabase db = project.Database();
    const bool written =
        spreadsheet ? WriteGoodsXlsx(db, GoodsView(), target, &error)
                    : WriteGoodsDocx(db, GoodsView(), ReadKeysQuantity(db), target, &error);
    if (!written) {
        err << (spreadsheet ? GoodsExportTexts::ExcelCaption() : GoodsExportTexts::WordCaption())
            << ": " << GoodsExportTexts::WriteFailed(target, error) << "\n";
        return kExitFailed;
    }
    out << "Written " << target << "\n";
    return kExitOk;
}
