// Starts the real main window offscreen on a throw-away account with the
// demonstration project and saves a picture of each page, the help window
// and both presentation modes:
//   QT_QPA_PLATFORM=offscreen lumora-screens OUTPUT_FOLDER [WIDTHxHEIGHT [EDITION]]
// EDITION is the window's first argument ("-0", "-1", "-2"; default "-2").
#include "app/HelpPages.h"
#include "project/ProjectImages.h"
#include "ui/Dialogs.h"
#include "ui/HelpWindows.h"
#include "ui/TGoodsFormatForm.h"
#include "ui/THelpForm.h"
#include "ui/TMainForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
// Lets the window run its own timers (the deferred preview refresh) for a while.
void Wait(int ms)
{
    // A nested event loop runs until the single-shot timer quits it, so timers, paints and
    // deferred slots run while the harness waits.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Save(QWidget *widget, const QString &path)
{
    // Pending events are processed first, so the last step's layouts and repaints appear in the
    // grabbed picture. A failed save is only reported and the run goes on.
    QApplication::processEvents();
    if (!widget->grab().save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir account;
    // XDG_DATA_HOME is set before QApplication exists, and the data folder below is built under
    // the same temporary path, which is removed when account goes out of scope.
    qputenv("XDG_DATA_HOME", account.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: lumora-screens OUTPUT_FOLDER [WIDTHxHEIGHT]\n");
        return 2;
    }
    // The trailing slash lets picture file names be appended directly.
    const QString out = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);
    QSize size(900, 600);
    if (args.size() > 2) {
        // Example: "1280x800" gives 1280 by 800. Text that does not split into exactly two parts
        // at x keeps 900 by 600.
        const QStringList wh = args.at(2).split(QLatin1Char('x'));
        if (wh.size() == 2)
            size = QSize(wh.at(0).toInt(), wh.at(1).toInt());
    }
    const QString edition = args.size() > 3 ? args.at(3) : QStringLiteral("-2");
    // Any edition text other than -0 or -1 maps to 2, which selects the third data folder name.
    const int editionNumber = edition == QLatin1String("-0")   ? 0
                              : edition == QLatin1String("-1") ? 1
                                                               : 2;
    const char *editionFolders[] = {"Vagora", "LumoraDesign", "LumoraDesignIntegration"};

    Dialogs::SetTestMode(true);
    const QString dataFolder = account.path() + QStringLiteral("/Tarvik/")
                               + QString::fromLatin1(editionFolders[editionNumber])
                               + QLatin1Char('/');
    QDir().mkpath(dataFolder);
    // The demonstration project is written as Data.mdb into the edition's data folder before the
    // main window is constructed.
    if (!WriteStoredImage(DemoProjectImageName(editionNumber),
                          dataFolder + QStringLiteral("Data.mdb"))) {
        std::fprintf(stderr, "cannot write the demonstration project\n");
        return 1;
    }

    // The argument list is a program name followed by the edition, in the same shape as a real
    // command line.
    TMainForm form({QStringLiteral("lumora"), edition});
    form.resize(size);
    form.show();
    // Pages are captured only after the window's deferred preview refresh has had time to run.
    Wait(1200); // the deferred preview refresh
    const char *names[] = {"labels", "goods", "keys", "settings", "scales"};
    // Page i is saved under names[i], so the names follow the order of the tab pages.
    for (int i = 0; i < form.Pages()->count(); ++i) {
        form.Pages()->setCurrentIndex(i);
        Wait(100);
        Save(&form, out + QString::fromLatin1(names[i]) + QStringLiteral(".png"));
    }

    // States a help page shows. Like the window tests, this harness presses
    // controls by their object names.
    const auto press = [&form](const char *name) {
        // press clicks only an enabled control but reports whether the control exists at all;
        // callers use that to skip pictures whose control is missing.
        auto *button = form.findChild<QAbstractButton *>(QString::fromLatin1(name));
        if (button && button->isEnabled())
            button->click();
        return button != nullptr;
    };
    form.Pages()->setCurrentWidget(form.SheetKeys());
    // The 64-key layout is shown and saved, then the 8-key radio is pressed to switch back.
    if (press("RadioKeys64")) {
        Wait(100);
        Save(&form, out + QStringLiteral("keys64.png"));
        press("RadioKeys8");
    }
    // The enlarged label, the test good on the labels page and the size panel.
    form.Pages()->setCurrentWidget(form.SheetLabels());
    if (press("CheckSampleGoods")) {
        Wait(100);
        Save(&form, out + QStringLiteral("labels-sample.png"));
        if (press("ButtonMainLabelZoom")) {
            Wait(100);
            if (auto *zoom = form.findChild<QWidget *>(QStringLiteral("ZoomForm"))) {
                Save(zoom, out + QStringLiteral("zoom.png"));
                zoom->hide();
            }
        }
        // A second press of the check box turns the test good off again before the size panel is
        // opened.
        press("CheckSampleGoods");
    }
    if (press("ButtonLabelSize")) {
        Wait(100);
        Save(&form, out + QStringLiteral("labels-size.png"));
        press("ButtonStartWorking");
    }
    // A label drawn on the labels page: templates chosen and the test good shown.
    form.Pages()->setCurrentWidget(form.SheetLabels());
    // && stops at the first missing control, so the later ones are not pressed and no picture is
    // taken.
    if (press("ButtonMainLabel3") && press("ButtonTotalLabel1") && press("CheckSampleGoods")) {
        Wait(300);
        Save(&form, out + QStringLiteral("labels-good.png"));
        if (press("ButtonMainLabelZoom")) {
            Wait(100);
            if (auto *zoom = form.findChild<QWidget *>(QStringLiteral("ZoomForm"))) {
                Save(zoom, out + QStringLiteral("zoom-good.png"));
                zoom->hide();
            }
        }
        press("CheckSampleGoods");
    }
    form.Pages()->setCurrentWidget(form.SheetGoods());
    Wait(300);
    if (press("ButtonGoodsAdd")) {
        Wait(300);
        Save(&form, out + QStringLiteral("goods-add.png"));
        // Both cancel buttons are pressed; press skips whichever one is missing or disabled.
        press("PanelAddGoodsOkCancelCancel");
        press("ButtonGoodsAddCancel");
    }
    if (auto *grid = form.findChild<QTableView *>(QStringLiteral("GridGoods"))) {
        // A good opened for editing, as a double click on its row does.
        const QModelIndex first = grid->model()->index(0, 1);
        grid->setCurrentIndex(first);
        // The signal is emitted directly, so slots connected to doubleClicked run with the first
        // row's name cell, as on a real double click.
        emit grid->doubleClicked(first);
        Wait(300);
        Save(&form, out + QStringLiteral("goods-edit.png"));
        press("PanelAddGoodsOkCancelCancel");
        Wait(100);
        // The list sorted by name: the title shows the sort marker.
        emit grid->horizontalHeader()->sectionClicked(1);
        Wait(100);
        Save(&form, out + QStringLiteral("goods-sorted.png"));
        emit grid->horizontalHeader()->sectionClicked(1);
        emit grid->horizontalHeader()->sectionClicked(1);
        grid->setCurrentIndex(grid->model()->index(0, 1));
    }
    if (auto *search = form.findChild<QLineEdit *>(QStringLiteral("EditSearch"))) {
        // The search text is set, captured after a wait, and cleared again before the settings
        // page.
        search->setText(QStringLiteral("сыр"));
        Wait(300);
        Save(&form, out + QStringLiteral("goods-search.png"));
        search->clear();
        Wait(100);
    }

    // The terminal settings: the display kind alone, and the options below it.
    form.Pages()->setCurrentWidget(form.SheetSettings());
    Wait(100);
    if (auto *panel = form.findChild<QWidget *>(QStringLiteral("PanelOptionIndication")))
        Save(panel, out + QStringLiteral("settings-indication.png"));
    auto *scroll = form.findChild<QScrollArea *>(QStringLiteral("ScrollBoxSettings"));
    auto *packing = form.findChild<QWidget *>(QStringLiteral("PanelOptionPacking"));
    auto *autoReset = form.findChild<QWidget *>(QStringLiteral("PanelOptionAutoReset"));
    // Both panels must share a parent, because their geometries are in that parent's coordinates.
    // Their united rectangle, widened by 8 pixels on each side, is grabbed from it.
    if (packing && autoReset && packing->parentWidget() == autoReset->parentWidget()) {
        const QRect options =
            packing->geometry().united(autoReset->geometry()).adjusted(-8, -8, 8, 8);
        QApplication::processEvents();
        packing->parentWidget()->grab(options).save(out + QStringLiteral("settings-options.png"));
    }
    if (press("RadioTradeIndication")) {
        // The free-price panel is scrolled into view before the trade-mode picture.
        if (scroll)
            scroll->ensureWidgetVisible(
                form.findChild<QWidget *>(QStringLiteral("PanelOptionFreePrice")));
        Wait(100);
        Save(&form, out + QStringLiteral("settings-trade.png"));
        press("RadioPromIndication");
    }

    form.Pages()->setCurrentWidget(form.SheetScales());
    if (press("ButtonScalesAdd")) {
        Wait(100);
        Save(&form, out + QStringLiteral("scales-add.png"));
        press("ButtonPanelAddScalesCancel");
    }
    // A listed scale that never got an upload, and its change report.
    if (press("ButtonScalesAdd")) {
        auto *ip = form.findChild<QLineEdit *>(QStringLiteral("EditScalesIp"));
        auto *port = form.findChild<QLineEdit *>(QStringLiteral("EditScalesPort"));
        if (ip && port) {
            // Both fields are filled before OK. If either field is missing, the panel is cancelled
            // instead, and the listed picture is still taken.
            ip->setText(QStringLiteral("127.0.0.1"));
            port->setText(QStringLiteral("1"));
            press("ButtonPanelAddScalesOk");
        } else {
            press("ButtonPanelAddScalesCancel");
        }
        Wait(300);
        Save(&form, out + QStringLiteral("scales-listed.png"));
        if (press("ButtonChanges")) {
            Wait(1000);
            if (auto *changes = form.findChild<QWidget *>(QStringLiteral("ChangeReportWindow"))) {
                Save(changes, out + QStringLiteral("scales-changes.png"));
                // The change report is saved at its own size, then resized to the size from the
                // command line, saved again and closed.
                changes->resize(size);
                Save(changes, out + QStringLiteral("scales-changes-large.png"));
                changes->close();
            }
        }
    }

    // The goods page's "Импорт" and "Экспорт" menus, opened under their buttons.
    for (const char *name : {"MenuImport", "MenuExport"}) {
        auto *menu = form.findChild<QMenu *>(QString::fromLatin1(name));
        if (!menu || !menu->parentWidget())
            continue;
        QWidget *button = menu->parentWidget();
        // The menu pops up at the button's bottom-left corner, mapped to global coordinates.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        Wait(100);
        QPixmap page = form.grab();
        // A popup menu is its own window, so a grab of the form lacks it. The menu's grab is
        // painted onto the page at the menu's position mapped into form coordinates; MenuImport
        // becomes goods-menuimport.png.
        QPainter(&page).drawPixmap(form.mapFromGlobal(menu->pos()), menu->grab());
        page.save(out + QStringLiteral("goods-") + QString::fromLatin1(name).toLower()
                  + QStringLiteral(".png"));
        menu->hide();
    }
    // The spreadsheet layout window the import shows first.
    TGoodsFormatForm formatForm(&form);
    // The format window, parented to the form, is sized to its content and shown for one picture.
    formatForm.adjustSize();
    formatForm.show();
    Wait(100);
    Save(&formatForm, out + QStringLiteral("goods-format.png"));
    formatForm.hide();

    form.ShowHelpPage(QStringLiteral("Manual"));
    Wait(100);
    Save(form.Help().HelpForm(), out + QStringLiteral("help.png"));
    // The how-to form is saved twice: after ButtonHowItWorksClick, then after ShowLabelExamples,
    // with no wait between.
    form.ButtonHowItWorksClick();
    Save(form.Help().HowToForm(), out + QStringLiteral("howitworks.png"));
    form.ShowLabelExamples();
    Save(form.Help().HowToForm(), out + QStringLiteral("examples.png"));
    form.Help().HowToForm()->hide();
    form.Help().HelpForm()->hide();
    // The program returns without entering app.exec; the windows are only grabbed.
    return 0;
}
