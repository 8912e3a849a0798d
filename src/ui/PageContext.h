#pragma once

#include "app/Edition.h"

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>

class BusyState;
class GoodsView;
struct GoodsLabelChoice;
struct PanelValues;
class ProgramSettings;
class QWidget;
struct AppPaths;

// What a page of the main window may ask of the window. The window
// (TMainForm) implements it; pages include this header, never the window's.
class PageContext
{
public:
    enum class Sheet { Labels, Goods, Keys, Settings, Scales };

    // Parent for the page's message boxes and dialogs.
    virtual QWidget *Window() = 0;
    virtual Edition CurrentEdition() const = 0;
    virtual const AppPaths &Paths() const = 0;
    virtual ProgramSettings &Settings() = 0;

    // The one connection to the working project, reopened by every load.
    virtual QSqlDatabase ProjectDatabase() const = 0;
    // The goods list's select (search text and sort) as the goods page shows it.
    virtual GoodsView &Goods() = 0;
    virtual bool ProjectHasGoods() const = 0;

    // The left field of the status line.
    virtual void SetStatusText(const QString &text) = 0;
    virtual BusyState &Busy() = 0;
    virtual void ShowSheet(Sheet sheet) = 0;
    // Redraws the previews once, delayMs after the last request.
    virtual void SchedulePreviewRefresh(int delayMs) = 0;
    // Whether a deferred refresh is scheduled; runs a scheduled one at once.
    virtual bool RefreshPending() const = 0;
    virtual void RunPendingPreviewRefresh() = 0;
    // The search box gets the focus back after the next refresh.
    virtual void SetSearchFocusPending(bool pending) = 0;
    // The goods controls follow whether the project has goods.
    virtual void EnableGoodsControls() = 0;
    virtual void DisableGoodsControls() = 0;
    // The project toolbar ("Создать", "Открыть", ...), off while a good is edited.
    virtual void SetProjectToolbarEnabled(bool enabled) = 0;
    // Rebuilds the key rows from the goods list (after goods change).
    virtual void BuildQuickCallKeys() = 0;

    // The label templates of the pressed main and total buttons at the chosen
    // label size: what a saved good is printed with.
    virtual GoodsLabelChoice PressedLabelChoice() const = 0;
    // Shows a good's label choice: its buttons pressed, its size chosen, the
    // previews redrawn.
    virtual void ApplyGoodsLabelChoice(const GoodsLabelChoice &choice) = 0;
    // The label column after the last good went.
    virtual void ShowEmptyCatalogueLabels() = 0;

    // Choices of other pages that the scale data depends on.
    virtual bool Keys64Chosen() const = 0;
    virtual bool TradeIndicationChosen() const = 0;
    // The label height (30, 40, 60) chosen on the labels page.
    virtual int SelectedLabelHeight() const = 0;
    // The scales' language chosen on the settings page: stored and in effect
    // at once for the previews and the scale data. False when "Vagora.ini"
    // could not be written.
    virtual bool ChooseScaleLanguage(uint32_t lcid) = 0;

    // Writes the help page of that name out when needed and shows it, at the
    // named anchor of the page when one is given.
    virtual void ShowHelpPage(const QString &pageName, const QString &section = QString()) = 0;
    // The label design examples of the presentation.
    virtual void ShowLabelExamples() = 0;

    // What the label previews read of other pages: the page shown, the goods
    // panel's boxes while it is shown, and the goods grid's current good.
    virtual Sheet CurrentSheet() const = 0;
    virtual std::optional<PanelValues> ShownGoodsPanel() const = 0;
    virtual std::optional<qint64> CurrentGoodId() const = 0;
    // The label size panel locks the rest of the window until "Продолжить".
    virtual void LockForLabelSize(bool locked) = 0;

protected:
    ~PageContext() = default;
};
