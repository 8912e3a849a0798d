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
#include "project/ThreadConnection.h"
#include "ui/BusyState.h"
#include "ui/DesktopOpener.h"
#include "ui/Dialogs.h"
#include "ui/PageContext.h"
#include "ui/TGoodsFormatForm.h"
#include "ui/WindowJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// An export in two halves, both on a worker: what it needs of the project,
// read on the worker's own connection, and the file written from that. The
// halves share their data through what they captured.
struct ExportJob
{
    std::function<bool(const QSqlDatabase &db, QString *error)> read;
    std::function<bool(const QString &path, QString *error)> write;
};

struct ExportOutcome
{
    bool written = false;
    QString error;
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

// Runs the export on a worker with its own connection to the project; then,
// on the window's thread, reports a failure or hands the written file on. A
// temporary file is removed when the export fails.
void RunExport(PageContext &context, const QString &path, const QString &caption,
               const ExportJob &job, bool temporary, std::function<void()> written,
               std::function<void()> finished)
{
    auto busy = std::make_shared<BusyState::Hold>(context.Busy());
    const QString projectPath = context.ProjectDatabase().databaseName();
    WindowJob::Run(
        context.Window(),
        [job, path, projectPath, temporary] {
            ExportOutcome outcome;
            ThreadConnection connection(projectPath, ThreadConnection::Mode::ReadOnly);
            outcome.written = connection.Open(&outcome.error)
                              && job.read(connection.Database(), &outcome.error)
                              && job.write(path, &outcome.error);
            if (!outcome.written && temporary)
                QFile::remove(path); // no half file, and no empty one either
            return outcome;
        },
        [&context, busy, path, caption, written, finished](const ExportOutcome &outcome) {
            if (!outcome.written)
                Dialogs::Error(context.Window(), GoodsExportTexts::WriteFailed(path, outcome.error),
                               caption);
            else if (written)
                written();
            finished();
        });
}

void ExportAndOpen(PageContext &context, const QString &stem, const QString &suffix,
                   const QString &caption, const ExportJob &job, std::function<void()> finished)
{
    QString error;
    const QString path = NewTemporaryFile(stem, suffix, &error);
    if (path.isEmpty()) {
        Dialogs::Error(context.Window(),
                       GoodsExportTexts::WriteFailed(ConfiguredTemporaryFolder(), error), caption);
        finished();
        return;
    }
    const auto open = [&context, path, caption] {
        if (!DesktopOpener::Open(QUrl::fromLocalFile(path)))
            Dialogs::Error(context.Window(), GoodsExportTexts::NoProgramToOpen(path), caption);
    };
    RunExport(context, path, caption, job, true, open, std::move(finished));
}

// An export into a file the user chose: complete or not written at all (the
// writer replaces the file only once the new one is whole).
void ExportToChosenFile(PageContext &context, const QString &path, const QString &caption,
                        const ExportJob &job, std::function<void()> finished)
{
    RunExport(context, path, caption, job, false, {}, std::move(finished));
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

void GoodsOffice::Import(const QString &path, std::function<void(ImportOutcome)> finished)
{
    auto busy = std::make_shared<BusyState::Hold>(m_context.Busy());
    const QSqlDatabase db = m_context.ProjectDatabase();
    const TemplateChoices templates = TemplateChoices::Load(db, m_context.SelectedLabelHeight());
    const QString projectPath = db.databaseName();
    WindowJob::Run(
        m_context.Window(), [path, templates] { return PrepareGoodsImport(path, templates); },
        [this, busy, path, projectPath, finished](PreparedGoodsImport prepared) {
            if (!busy->ProjectStillLoaded()) {
                finished(ImportOutcome::ProjectGone);
                return;
            }
            if (!prepared.result.note.isEmpty())
                WriteLog(QStringLiteral("Import of %1: %2")
                             .arg(QDir::toNativeSeparators(path), prepared.result.note));
            ApplyImport(path, projectPath,
                        std::make_shared<PreparedGoodsImport>(std::move(prepared)), busy, finished);
        });
}

namespace {

// The catalogue written and read back for the goods list, on the worker.
struct AppliedImport
{
    GoodsImportResult result;
    GoodsViewData goods;
    bool read = false;
    QString readError;
};

} // namespace

void GoodsOffice::ApplyImport(const QString &importPath, const QString &projectPath,
                              std::shared_ptr<const PreparedGoodsImport> prepared,
                              std::shared_ptr<BusyState::Hold> busy,
                              std::function<void(ImportOutcome)> finished)
{
    // The list prepared on the worker as it shows the goods now; the window
    // is locked until the swap.
    const GoodsViewShape shape = m_context.Goods().Shape();
    WindowJob::Run(
        m_context.Window(),
        [projectPath, prepared, shape] {
            AppliedImport applied;
            ThreadConnection connection(projectPath, ThreadConnection::Mode::ReadWrite);
            if (!connection.Open(&applied.result.message))
                return applied;
            applied.result = ApplyGoodsImport(connection.Database(), *prepared);
            if (applied.result.ok)
                applied.read =
                    GoodsView::Read(connection.Database(), &applied.goods, &applied.readError);
            if (applied.read)
                GoodsView::Prepare(&applied.goods, shape);
            return applied;
        },
        [this, busy, finished,
         caption = GoodsImportTexts::CaptionFor(importPath)](AppliedImport applied) {
            if (!applied.result.ok) {
                Dialogs::Error(m_context.Window(), applied.result.message, caption);
                finished(ImportOutcome::Failed);
                return;
            }
            // Written into the file that was open when the import began; a
            // project loaded meanwhile keeps its own list.
            if (!busy->ProjectStillLoaded()) {
                finished(ImportOutcome::ProjectGone);
                return;
            }
            m_context.Goods().Adopt(std::move(applied.goods));
            if (!applied.read)
                Dialogs::Error(m_context.Window(), applied.readError, caption);
            // The page's follow-up (key rows, current good) in an event of
            // its own, so the window gets a turn in between.
            QMetaObject::invokeMethod(
                this, [busy, finished] { finished(ImportOutcome::Replaced); },
                Qt::QueuedConnection);
        });
}

void GoodsOffice::ExportToExcel(std::function<void()> finished)
{
    const ShownGoods shown = m_context.Goods().Shown();
    auto goods = std::make_shared<std::vector<ExportedGood>>();
    ExportJob job;
    job.read = [shown, goods](const QSqlDatabase &db, QString *error) {
        return ReadExportedGoods(db, shown, goods.get(), error);
    };
    job.write = [goods](const QString &path, QString *error) {
        return WriteGoodsXlsx(*goods, path, error);
    };
    ExportAndOpen(m_context, QStringLiteral("Товары"), QStringLiteral("xlsx"),
                  GoodsExportTexts::ExcelCaption(), job, std::move(finished));
}

void GoodsOffice::ExportToCsv(std::function<void()> finished)
{
    const QString path =
        Dialogs::SaveFileName(m_context.Window(), GoodsExportTexts::CsvFileDialogTitle(),
                              GoodsExportTexts::CsvFileDialogFilter(), QStringLiteral("csv"),
                              QStringLiteral("Товары.csv"));
    if (path.isEmpty()) {
        finished();
        return;
    }
    const ShownGoods shown = m_context.Goods().Shown();
    auto goods = std::make_shared<std::vector<ExportedGood>>();
    auto buttons = std::make_shared<TemplateButtons>();
    ExportJob job;
    job.read = [shown, goods, buttons](const QSqlDatabase &db, QString *error) {
        return ReadTemplateButtons(db, buttons.get(), error)
               && ReadExportedGoods(db, shown, goods.get(), error);
    };
    job.write = [goods, buttons](const QString &target, QString *error) {
        return WriteGoodsCsv(*goods, *buttons, target, CsvEncoding::Utf8, error);
    };
    ExportToChosenFile(m_context, path, GoodsExportTexts::CsvCaption(), job, std::move(finished));
}

void GoodsOffice::ExportToWord(std::function<void()> finished)
{
    const ShownGoods shown = m_context.Goods().Shown();
    const int keys = m_context.Keys64Chosen() ? 64 : 8;
    auto goods = std::make_shared<std::vector<ExportedGood>>();
    auto keyLists = std::make_shared<GoodsKeyLists>();
    ExportJob job;
    job.read = [shown, keys, goods, keyLists](const QSqlDatabase &db, QString *error) {
        return ReadGoodsKeyLists(db, keys, keyLists.get(), error)
               && ReadExportedGoods(db, shown, goods.get(), error);
    };
    job.write = [goods, keyLists](const QString &path, QString *error) {
        return WriteGoodsDocx(*goods, *keyLists, path, error);
    };
    ExportAndOpen(m_context, QStringLiteral("Кнопки"), QStringLiteral("docx"),
                  GoodsExportTexts::WordCaption(), job, std::move(finished));
}

void GoodsOffice::ExportLabelProofs(std::function<void()> finished)
{
    const ShownGoods shown = m_context.Goods().Shown();
    const QString languageFolder = m_context.Paths().languageFolder;
    // The window's "now" and locale, taken here: the clock seam belongs to this thread.
    const QDateTime now = Clock::CurrentDateTime();
    const QLocale locale;
    struct Proofs
    {
        QHash<qint64, ProofTemplate> templates;
        LabelValueSources base;
        ProofGoodsList goods;
    };
    auto proofs = std::make_shared<Proofs>();
    ExportJob job;
    job.read = [shown, now, locale, proofs](const QSqlDatabase &db, QString *error) {
        if (!ReadMainTemplates(db, &proofs->templates, error))
            return false;
        proofs->base.shortNames = ReadFieldShortNames(db);
        proofs->base.sampleGood = ReadSampleGood(db);
        proofs->base.now = now;
        proofs->base.locale = locale;
        QSqlQuery query = shown.Select(db, ProofGoodColumns());
        while (query.isActive() && query.next())
            proofs->goods.goods.push_back(ProofGoodFromQuery(query));
        if (!query.isActive() || query.lastError().isValid()) {
            *error = query.lastError().text();
            return false;
        }
        return true;
    };
    job.write = [languageFolder, proofs](const QString &path, QString *error) {
        LabelRenderer renderer(languageFolder, ActiveScaleCharTable());
        ProofSheetResult result;
        return WriteProofSheet(proofs->goods, proofs->templates, proofs->base, renderer, path,
                               &result, error);
    };
    ExportAndOpen(m_context, QStringLiteral("Этикетки"), QStringLiteral("pdf"),
                  GoodsExportTexts::LabelProofsCaption(), job, std::move(finished));
}
