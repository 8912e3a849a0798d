#include "cli/ImportCommand.h"

#include "cli/ProjectConnection.h"
#include "goods/GoodsImport.h"
#include "project/ProjectSchema.h"
#include "project/ProjectSettings.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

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
    return QStringLiteral("replace a project's goods with the rows of an .xlsx or .xls file");
}

QString ImportCommand::Help() const
{
    return QStringLiteral(
        "Usage: lumora-cli import PROJECT FILE [--label-height 30|40|60]\n"
        "\n"
        "Replaces every good of the project file PROJECT with the rows of the active\n"
        "sheet of FILE (.xlsx or .xls). The first row holds the\n"
        "column titles; the columns are PLU, name, ingredients, price, shelf life, main\n"
        "label template (1-5) and total label template (1-5). The whole sheet is\n"
        "checked first: on any fault the project is left unchanged.\n"
        "\n"
        "Options:\n"
        "  --label-height H     label size whose templates the goods get (default: the\n"
        "                       project's \"MainLabelSize\", else 30)\n"
        "\n"
        "Exit codes: 0 imported, 1 nothing changed because of a fault, 2 wrong arguments.\n");
}

QList<QCommandLineOption> ImportCommand::Options() const
{
    return {QCommandLineOption(QStringLiteral("label-height"), QString(), QStringLiteral("H"))};
}

int ImportCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    const QStringList positional = parser.positionalArguments();
    QString height = parser.value(QStringLiteral("label-height"));
    if (positional.size() != 2)
        return UsageError(err, QStringLiteral("expected PROJECT FILE"));
    if (parser.isSet(QStringLiteral("label-height")) && !IsLabelHeight(height))
        return UsageError(err, QStringLiteral("--label-height takes 30, 40 or 60"));

    ProjectConnection project(positional.at(0), false);
    QString error;
    if (!project.Open(&error))
        return Failure(err, positional.at(0) + QStringLiteral(": ") + error);
    if (height.isEmpty()) {
        height = ReadSetting(project.Database(), QStringLiteral("MainLabelSize"), QString());
        if (!IsLabelHeight(height))
            height = QStringLiteral("30");
    }
    const GoodsImportResult result =
        ImportGoodsFromSpreadsheet(project.Database(), positional.at(1), height.toInt());
    if (!result.note.isEmpty())
        err << "lumora-cli import: " << result.note << "\n";
    if (!result.ok) {
        err << result.message << "\n";
        return kExitFailed;
    }
    // The index the window adds at load: a large catalogue's PLU lookups and
    // the image build's count of the goods left out read it, not every page.
    // Only after a successful import: a failed one leaves the file as it was.
    QString indexError;
    if (!EnsureGoodsPluIndex(project.Database(), &indexError))
        err << "lumora-cli import: no index on Goods(PLU), lookups scan the table: " << indexError
            << "\n";
    out << "Imported " << result.goodsCount << " goods.\n";
    return kExitOk;
}
