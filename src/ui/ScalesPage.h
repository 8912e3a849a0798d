#pragma once

#include "scales/ScaleRow.h"
#include "scales/ScaleSearch.h"
#include "ui/BusyState.h"

#include <QList>
#include <QPoint>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BusyAnimation;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTableView;
class ScalesGridModel;
class TScalesThread;
struct ShownGoodsScaleData;
struct UploadRun;
class PageContext;
struct LinkOptions;

// The scales page ("Весы"): the list of scales with its add/edit panel, the
// presence check, the merge of a search and the upload to every used scale.
// Link work runs on a worker thread while the window is busy.
class ScalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit ScalesPage(PageContext &context, QWidget *parent = nullptr);
    ~ScalesPage() override;

    // The window has (re)opened the project database; the page opens its data.
    void ProjectLoaded();
    // The project connection is about to close; the page lets go of its data.
    void ProjectClosing();

    // The window's busy lock: the list and the buttons are locked, the
    // progress bar and the busy animation stay live.
    void LockForBusy(bool busy);
    void LockScalesPage();
    void UnlockScalesPage();
    void ShowScalesBusy();
    void HideScalesBusy();
    // The system parts of the search of "Найти" (networks, UDP, serial probe)
    // and the local address lookup; tests replace them before the first search.
    void SetScaleSearch(DiscoverySeams seams, std::function<QString()> localIp);
    // The window is closing: a running search is ended at its next step and
    // its results dropped. True when one was running; it has let go of the
    // busy state on return.
    bool EndSearchForClose();

public slots:
    void ButtonScalesAddClick();
    void GridScalesCellClick(const QModelIndex &index);
    void GridScalesDblClick(const QModelIndex &index);
    void ComboScalesConnectionChange();
    void PanelAddScalesOkCancelClickOk();
    void PanelAddScalesOkCancelClickCancel();
    void ButtonScalesDeleteClick();
    void ButtonScalesFindClick();
    void ButtonScalesCheckClick();
    void ButtonSaveToScalesClick();
    // "Изменения": what an upload would change on the checked scales.
    void ButtonChangesClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *BuildPanel();
    // The check of every listed scale; after() runs once it has ended.
    void RunCheck(std::function<void()> after);
    // The upload's second half: the built data sent to every used scale.
    // The upload after its questions: the targets, the data built, then sent.
    void StartUpload(std::shared_ptr<BusyState::Hold> busy);
    void SendToScales(std::shared_ptr<UploadRun> run, const ShownGoodsScaleData &built);
    void FinishUpload(const UploadRun &run);
    void OpenPanel(const QString &caption);
    void FillConnectionList();
    // Enables or disables the list's controls by whether it has rows.
    void RefreshScalesButtons();
    qint64 CurrentRowId() const;
    void MakeCurrentRow(int row);
    void MakeCurrentRowId(qint64 rowId);
    LinkOptions CurrentLinkOptions() const;
    QList<int> ComPorts() const;
    bool EditScalesIpKeyPress(QObject *edit, const QString &text);
    void PanelAddScalesCaptionMouseDown(const QPoint &globalPos);
    void PanelAddScalesCaptionMouseMove(const QPoint &globalPos);
    void PanelAddScalesCaptionMouseUp();

    QWidget *m_content = nullptr;   // toolbar and list
    QWidget *m_uploadBox = nullptr; // the upload button
    QWidget *toolbarScales = nullptr;
    QPushButton *buttonScalesAdd = nullptr;
    QPushButton *buttonScalesDelete = nullptr;
    QPushButton *buttonScalesFind = nullptr;
    QPushButton *buttonScalesCheck = nullptr;
    QPushButton *buttonChanges = nullptr;
    QPushButton *buttonHelpScales = nullptr;
    QTableView *gridScales = nullptr;
    QPushButton *buttonSaveToScales = nullptr;
    QProgressBar *progressBar = nullptr;
    BusyAnimation *animationScales = nullptr;

    QFrame *panelAddScales = nullptr;
    QPushButton *buttonHelpAddScales = nullptr;
    QLabel *panelAddScalesCaption = nullptr;
    QComboBox *comboScalesConnection = nullptr;
    QLabel *labelScalesIp = nullptr;
    QLineEdit *editScalesIp = nullptr;
    QLabel *labelScalesPort = nullptr;
    QLineEdit *editScalesPort = nullptr;
    QLineEdit *editScalesName = nullptr;
    QPushButton *buttonPanelAddScalesOk = nullptr;
    QPushButton *buttonPanelAddScalesCancel = nullptr;

    PageContext &m_context;
    ScalesGridModel *m_model = nullptr;
    bool m_editing = false;
    qint64 m_editRowId = -1;
    bool m_panelPlaced = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
    std::optional<DiscoverySeams> m_searchSeams;
    std::function<QString()> m_localIp;
    // Created by the first search, ended with the page.
    std::unique_ptr<TScalesThread> m_scalesThread;
};
