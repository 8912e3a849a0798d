#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

class QSqlQuery;
class ScaleCharTable;
class ScaleImages;
struct UnshownText;
struct UploadCommands;

// Builds what an upload or a flash export sends from a project: all scale
// data images and the parameter commands. Shared by the window and the
// command line.
class ProjectScaleData
{
public:
    struct Choices
    {
        // The goods in the order and filter the goods list shows; all goods
        // in table order when null.
        QSqlQuery *goodsView = nullptr;
        // When set, receives the goods written into the images whose texts
        // hold characters the scales cannot show (UnshownTextOfSentGoods).
        UnshownText *unshown = nullptr;
        bool tradeIndication = false;
        bool keys64 = false;
        QDateTime buildTime;
        // The scales' code page; the one chosen at start when null.
        const ScaleCharTable *scaleTable = nullptr;
    };

    // False with a text for the user when the project cannot be read or the
    // label formats do not fit; the images must not be used then.
    static bool Build(const QSqlDatabase &db, const Choices &choices, ScaleImages &images,
                      UploadCommands *commands, QString *error);

    // The images the upload sends, by transfer type (32 and 1 to 8).
    static QMap<int, QByteArray> SentFiles(const ScaleImages &images);
};
