#pragma once

#include "app/Edition.h"

#include <QList>
#include <QString>

// One help page the program carries: the name it is written under and the
// name of its stored copy; companion n is stored as storedName + "Res" + n.
struct HelpPage
{
    QString pageName;
    QString storedName;
};

// The help pages and where they are written out.
class HelpPages
{
public:
    static const QList<HelpPage> &All();
    // The page of that name, or an empty page when there is none.
    static HelpPage Find(const QString &pageName);

    // The folder the pages are written to, ending with "/".
    static QString Folder(Edition edition, const QString &makerFolder);

    // Writes the page and its companions into folder (created when missing)
    // unless the files there already hold the stored bytes. False when the
    // page itself could not be written; companions that fail are skipped.
    static bool WritePage(const QString &folder, const HelpPage &page);
    static QString PagePath(const QString &folder, const HelpPage &page);

    // Whether a link target (a local path or a URL) lies in the help folder,
    // so the help window shows it itself.
    static bool IsInsideFolder(const QString &target, const QString &folder);

    // The stored bytes of a page or companion, empty when not carried.
    static QByteArray StoredPage(const HelpPage &page);
    static QByteArray StoredCompanion(const HelpPage &page, int n);
    // The file name companion n takes inside pageName + ".files".
    static QString CompanionFileName(int n);
    static constexpr int kMaxCompanions = 5;
};
