/*
 * Carries the help pages as Qt resources and writes them out as files a help window can open: each
 * page goes to folder/pageName.htm and its companions to folder/pageName.files/. All and Find pick
 * a page from a fixed list, and Folder and PagePath name where it goes. WritePage reads the stored
 * bytes through ReadResource and writes them with WriteWhole, which leaves a file alone when it
 * already holds those bytes. IsInsideFolder decides whether a link target lies under that folder.
 */
#include "app/HelpPages.h"

#include "app/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

static void InitHelpResources()
{
    // The pages live in a static library: referencing them keeps them linked.
    static const bool done = [] {
        // The function-local static runs the registration once per process, however many reads
        // follow.
        Q_INIT_RESOURCE(help);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
QByteArray ReadResource(const QString &name)
{
    InitHelpResources();
    QFile file(QStringLiteral(":/help/") + name);
    // A missing resource gives empty bytes, which the callers take as a page or companion not
    // carried.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool FileHolds(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Comparing sizes first avoids reading a file that cannot match.
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    return file.readAll() == bytes;
}

// Replaces the file as a whole, so a reader never sees half a page.
bool WriteWhole(const QString &path, const QByteArray &bytes)
{
    // An unchanged file is not rewritten, so its timestamp stays and no temporary file is made.
    if (FileHolds(path, bytes))
        return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    // QSaveFile writes to a temporary file and replaces the target only on a successful commit.
    return file.commit();
}
} // namespace

const QList<HelpPage> &HelpPages::All()
{
    static const QList<HelpPage> pages = {
        {QStringLiteral("Manual"), QStringLiteral("HelpManual")},
        {QStringLiteral("Goods"), QStringLiteral("HelpGoods")},
        {QStringLiteral("Labels"), QStringLiteral("HelpLabels")},
        {QStringLiteral("Keys"), QStringLiteral("HelpKeys")},
        {QStringLiteral("Options"), QStringLiteral("HelpOptions")},
        {QStringLiteral("Scales"), QStringLiteral("HelpScales")},
        {QStringLiteral("GoodsAdd"), QStringLiteral("HelpAddGoods")},
        {QStringLiteral("GoodsEdit"), QStringLiteral("HelpEditGoods")},
    };
    return pages;
}

HelpPage HelpPages::Find(const QString &pageName)
{
    for (const HelpPage &page : All()) {
        if (page.pageName == pageName)
            return page;
    }
    return {};
}

QString HelpPages::Folder(Edition edition, const QString &makerFolder)
{
    // makerFolder is joined without a separator, so it must already end with "/".
    return makerFolder
           + (edition == Edition::DesignIntegration ? QStringLiteral("LumoraDesignIntegration/")
                                                    : QStringLiteral("LumoraDesign/"));
}

QString HelpPages::PagePath(const QString &folder, const HelpPage &page)
{
    return folder + page.pageName + QStringLiteral(".htm");
}

QString HelpPages::CompanionFileName(int n)
{
    if (n == 1)
        return QStringLiteral("filelist.xml");
    // Companion 1 is the list file, and n >= 2 become numbered pictures starting at 001: n = 2
    // gives image001.gif, n = 5 gives image004.gif.
    return QStringLiteral("image%1.gif").arg(n - 1, 3, 10, QLatin1Char('0'));
}

QByteArray HelpPages::StoredPage(const HelpPage &page)
{
    return ReadResource(page.storedName);
}

QByteArray HelpPages::StoredCompanion(const HelpPage &page, int n)
{
    return ReadResource(page.storedName + QStringLiteral("Res") + QString::number(n));
}

bool HelpPages::WritePage(const QString &folder, const HelpPage &page)
{
    const QByteArray stored = StoredPage(page);
    if (stored.isEmpty())
        return false;
    // The plain edition never creates this folder itself.
    CreateFolder(folder);
    if (!WriteWhole(PagePath(folder, page), stored))
        return false;
    const QString companions = folder + page.pageName + QStringLiteral(".files/");
    for (int n = 1; n <= kMaxCompanions; ++n) {
        const QByteArray bytes = StoredCompanion(page, n);
        if (bytes.isEmpty())
            continue;
        // The companion folder is created only once a companion with bytes is found, so a page
        // without any gets no folder.
        CreateFolder(companions);
        WriteWhole(companions + CompanionFileName(n), bytes); // a failed picture is skipped
    }
    return true;
}

bool HelpPages::IsInsideFolder(const QString &target, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QUrl url(target);
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty())
        path = target;
    else
        return false; // web addresses and other schemes
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString dir = QDir::cleanPath(QFileInfo(path).absolutePath());
    return dir == base || dir.startsWith(base + QLatin1Char('/'));
}
