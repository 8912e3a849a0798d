#include "ui/GoodsOffice.h"

#include "app/AppPaths.h"
#include "app/Clock.h"
#include "app/Log.h"
#include "app/ProgramSettings.h"
#include "app/ScaleLanguage.h"
#include "goods/ExportedGood.h"
#include "goods/GoodsCsvExport.h"
#include "goods/GoodsDocxExport.h"
#include "goods/GoodsExportTexts.h"
#include "goods/GoodsImport.h"
#include "goods/GoodsImportTexts.h"
#include "goods/GoodsView.h"
#include "goods/GoodsXlsxExport.h"
#include "labels/LabelGoodsReader.h"
#include "labels/LabelRenderer.h"
#include "labels/ProofSheet.h"
#include "project/ProjectSettings.h"
#include "ui/BusyState.h"
#include "ui/DesktopOpener.h"
#include "ui/Dialogs.h"
#include "ui/OffWindowThread.h"
#include "ui/PageContext.h"
#include "ui/TGoodsFormatForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <functional>

namespace {

// An export in two halves: what it needs of the project, read on the
// window's thread, and the file written from that on a thread of its own.
struct ExportJob
{
    std::function<bool(QString *error)> read;
    std::function<bool(const QString &path, QString *error)> write;
};

// The temporary folder, or empty when it is missing (Qt then answers an
// empty path, and a file named from it would land in the working directory).
QString TemporaryFolder()
{
    const QString folder = QDir::tempPath();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// A new, empty file in the temporary folder that the export then replaces.
QString NewTemporaryFile(const QString &stem, const QString &suffix, QString *error)
{
    const QString folder = TemporaryFolder();
    if (folder.isEmpty()) {
        *error = QStringLiteral("папка временных файлов не найдена");
        return {};
    }
    QTemporaryFile file(QDir(folder).filePath(stem + QStringLiteral("-XXXXXX.") + suffix));
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = file.errorString();
        return {};
    }
    return file.fileName();
}

// The temporary folder as the user set it, for a message about it.
QString ConfiguredTemporaryFolder()
{
    const QString set = qEnvironmentVariable("TMPDIR");
    return set.isEmpty() ? QDir::tempPath() : set;
}

void ExportAndOpen(PageContext &context, const QString &stem, const QString &suffix,
                   const QString &caption, const ExportJob &job)
{
    const BusyState::Hold busy(context.Busy());
    QString error;
    const QString path = NewTemporaryFile(stem, suffix, &error);
    if (path.isEmpty()) {
        Dialogs::Error(context.Window(),
                       GoodsExportTexts::WriteFailed(ConfiguredTemporaryFolder(), error), caption);
        return;
    }
    bool written = job.read(&error);
    if (written)
        RunOffWindowThread([&] { written = job.write(path, &error); });
    if (!written) {
        QFile::remove(path); // no half file, and no empty one either
        Dialogs::Error(context.Window(), GoodsExportTexts::WriteFailed(path, error), caption);
        return;
    }
    if (!DesktopOpener::Open(QUrl::fromLocalFile(path)))
        Dialogs::Error(context.Window(), GoodsExportTexts::NoProgramToOpen(path), caption);
}

// An export into a file the user chose: complete or not written at all.
void ExportToChosenFile(PageContext &context, const QString &path, const QString &caption,
                        const ExportJob &job)
{
    const BusyState::Hold busy(context.Busy());
    QString error;
    bool written = job.read(&error);
    if (written)
        RunOffWindowThread([&] { written = job.write(path, &error); });
    if (!written)
        Dialogs::Error(context.Window(), GoodsExportTexts::WriteFailed(path, error), caption);
}

} // namespace

GoodsOffice::GoodsOffice(PageContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
}

TGoodsFormatForm *GoodsOffice::FormatForm()
{
    // One window for the run, so its check box keeps its state.
    if (!m_formatForm)
        m_formatForm = new TGoodsFormatForm(m_context.Window());
    return m_formatForm;
}

QString GoodsOffice::ChooseImportFile(ImportFormat format)
{
    const QSqlDatabase db = m_context.ProjectDatabase();
    const QString name = QStringLiteral("HideGoodsFormatWindow");
    // Only "1" hides the window; a project without the row always shows it.
    if (ReadSetting(db, name, QStringLiteral("0")) != QLatin1String("1")
        && FormatForm()->ShowAndAskToHide())
        WriteSetting(db, name, QStringLiteral("1"));

    // The first import on a machine starts in the documents folder, later
    // ones where the last dialog was left.
    QString folder;
    ProgramSettings &settings = m_context.Settings();
    if (settings.FirstStart() == 1) {
        settings.SetFirstStart(0);
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (QFileInfo(documents).isDir())
            folder = documents;
    }
    const bool csv = format == ImportFormat::Csv;
    return Dialogs::OpenFileName(
        m_context.Window(),
        csv ? GoodsImportTexts::CsvFileDialogTitle() : GoodsImportTexts::FileDialogTitle(),
        csv ? GoodsImportTexts::CsvFileDialogFilter() : GoodsImportTexts::FileDialogFilter(),
        QString(), folder);
}

GoodsOffice::ImportOutcome GoodsOffice::Import(const QString &path)
{
    const BusyState::Hold busy(m_context.Busy());
    const QSqlDatabase db = m_context.ProjectDatabase();
    const TemplateChoices templates = TemplateChoices::Load(db, m_context.SelectedLabelHeight());
    PreparedGoodsImport prepared;
    RunOffWindowThread([&] { prepared = PrepareGoodsImport(path, templates); });
    if (!busy.ProjectStillLoaded())
        return ImportOutcome::ProjectGone;
    if (!prepared.result.note.isEmpty())
        WriteLog(QStringLiteral("Import of %1: %2")
                     .arg(QDir::toNativeSeparators(path), prepared.result.note));
    const GoodsImportResult result = ApplyGoodsImport(db, prepared);
    if (!result.ok) {
        Dialogs::Error(m_context.Window(), result.message, GoodsImportTexts::CaptionFor(path));
        return ImportOutcome::Failed;
    }
    QString error;
    if (!m_context.Goods().Load(db, &error))
        Dialogs::Error(m_context.Window(), error, GoodsImportTexts::CaptionFor(path));
    return ImportOutcome::Replaced;
}

void GoodsOffice::ExportToExcel()
{
    const QSqlDatabase db = m_context.ProjectDatabase();
    const GoodsView &view = m_context.Goods();
    std::vector<ExportedGood> goods;
    ExportJob job;
    job.read = [&](QString *error) { return ReadExportedGoods(db, view, &goods, error); };
    job.write = [&](const QString &path, QString *error) {
        return WriteGoodsXlsx(goods, path, error);
    };
    ExportAndOpen(m_context, QStringLiteral("Товары"), QStringLiteral("xlsx"),
                  GoodsExportTexts::ExcelCaption(), job);
}

void GoodsOffice::ExportToCsv()
{
    const QString path =
        Dialogs::SaveFileName(m_context.Window(), GoodsExportTexts::CsvFileDialogTitle(),
                              GoodsExportTexts::CsvFileDialogFilter(), QStringLiteral("csv"),
                              QStringLiteral("Товары.csv"));
    if (path.isEmpty())
        return;
    const QSqlDatabase db = m_context.ProjectDatabase();
    const GoodsView &view = m_context.Goods();
    std::vector<ExportedGood> goods;
    TemplateButtons buttons;
    ExportJob job;
    job.read = [&](QString *error) {
        return ReadTemplateButtons(db, &buttons, error)
               && ReadExportedGoods(db, view, &goods, error);
    };
    job.write = [&](const QString &target, QString *error) {
        return WriteGoodsCsv(goods, buttons, target, CsvEncoding::Utf8, error);
    };
    ExportToChosenFile(m_context, path, GoodsExportTexts::CsvCaption(), job);
}

void GoodsOffice::ExportToWord()
{
    const QSqlDatabase db = m_context.ProjectDatabase();
    const GoodsView &view = m_context.Goods();
    const int keys = m_context.Keys64Chosen() ? 64 : 8;
    std::vector<ExportedGood> goods;
    GoodsKeyLists keyLists;
    ExportJob job;
    job.read = [&](QString *error) {
        return ReadGoodsKeyLists(db, keys, &keyLists, error)
               && ReadExportedGoods(db, view, &goods, error);
    };
    job.write = [&](const QString &path, QString *error) {
        return WriteGoodsDocx(goods, keyLists, path, error);
    };
    ExportAndOpen(m_context, QStringLiteral("Кнопки"), QStringLiteral("docx"),
                  GoodsExportTexts::WordCaption(), job);
}

void GoodsOffice::ExportLabelProofs()
{
    const QSqlDatabase db = m_context.ProjectDatabase();
    const GoodsView &view = m_context.Goods();
    const QString languageFolder = m_context.Paths().languageFolder;
    QHash<qint64, ProofTemplate> templates;
    LabelValueSources base;
    ProofGoodsList goods;
    ExportJob job;
    job.read = [&](QString *error) {
        if (!ReadMainTemplates(db, &templates, error))
            return false;
        base.shortNames = ReadFieldShortNames(db);
        base.sampleGood = ReadSampleGood(db);
        base.now = Clock::CurrentDateTime();
        base.locale = QLocale();
        QSqlQuery query = view.Select(db, ProofGoodColumns());
        while (query.isActive() && query.next())
            goods.goods.push_back(ProofGoodFromQuery(query));
        if (!query.isActive() || query.lastError().isValid()) {
            *error = query.lastError().text();
            return false;
        }
        return true;
    };
    job.write = [&](const QString &path, QString *error) {
        LabelRenderer renderer(languageFolder, ActiveScaleCharTable());
        ProofSheetResult result;
        return WriteProofSheet(goods, templates, base, renderer, path, &result, error);
    };
    ExportAndOpen(m_context, QStringLiteral("Этикетки"), QStringLiteral("pdf"),
                  GoodsExportTexts::LabelProofsCaption(), job);
}
