#pragma once

#include "ui/BusyState.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class PageContext;
class TGoodsFormatForm;
struct PreparedGoodsImport;

// The goods page's office files: the imports "из Excel" and "из CSV" and the
// exports "в Excel", "в CSV", "в Word" and "Образцы этикеток (PDF)". The page locks and unlocks its
// own controls around these; this class does the talking to the user and the files. The file and
// database work runs on a worker; `finished` is called on the window's thread once the user has
// been told the outcome.
class GoodsOffice : public QObject
{
    Q_OBJECT
public:
    explicit GoodsOffice(PageContext &context, QObject *parent = nullptr);

    enum class ImportFormat { Excel, Csv };
    // Before the file is chosen: the layout window (unless the project says
    // not to show it), then the file dialog. Empty when the user cancels.
    QString ChooseImportFile(ImportFormat format = ImportFormat::Excel);

    enum class ImportOutcome {
        Replaced,    // the catalogue holds the file's goods; the goods list was read again
        Failed,      // the user was told why; the catalogue is as it was
        ProjectGone, // another project was loaded meanwhile; nothing was written
    };
    void Import(const QString &path, std::function<void(ImportOutcome)> finished);

    // Writes the goods the list shows into a new file in the temporary
    // folder and opens it with the desktop's program.
    void ExportToExcel(std::function<void()> finished);
    void ExportToWord(std::function<void()> finished);
    // The goods the list shows into a CSV file the user chooses (UTF-8 with a BOM).
    void ExportToCsv(std::function<void()> finished);
    // The shown goods' labels, drawn at true size, as a PDF.
    void ExportLabelProofs(std::function<void()> finished);

private:
    TGoodsFormatForm *FormatForm();
    // The import's second half: the catalogue replaced and read back.
    void ApplyImport(const QString &importPath, const QString &projectPath,
                     std::shared_ptr<const PreparedGoodsImport> prepared,
                     std::shared_ptr<BusyState::Hold> busy,
                     std::function<void(ImportOutcome)> finished);

    PageContext &m_context;
    TGoodsFormatForm *m_formatForm = nullptr;
};
