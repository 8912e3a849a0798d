#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;

// The window that shows how a goods spreadsheet is laid out, before the
// import asks for the file. Created once per run: its check box keeps its
// state between imports.
class TGoodsFormatForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGoodsFormatForm(QWidget *parent = nullptr);

    // Shows the window modally until "Закрыть"; true when "Не показывать
    // больше это окно" is ticked then.
    bool ShowAndAskToHide();

    // Test seam: in Dialogs' test mode the window is shown without a modal
    // loop and handed to this call, which works its controls; a window still
    // open afterwards is closed as by "Закрыть". Empty: closed at once.
    using TestVisit = std::function<void(TGoodsFormatForm &)>;
    static void SetTestVisit(TestVisit visit);

private:
    QCheckBox *checkGoodsFormatDontShow = nullptr;
};
