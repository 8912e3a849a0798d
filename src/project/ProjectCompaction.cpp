#include "project/ProjectCompaction.h"

#include "app/FileAccess.h"
#include "app/FileWriting.h"
#include "project/PassedProjects.h"
#include "project/ProjectFileIdentity.h"
#include "project/ProjectIntegrity.h"
#include "project/ProjectNotesFolder.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString UniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("lumora_compact_%1").arg(counter.fetchAndAddRelaxed(1));
}

// Whether the file at path still has identity (nothing wrote to it since).
bool StillTheSame(const QString &path, const ProjectFileIdentity &identity)
{
    ProjectFileIdentity now;
    return ProjectFileIdentity::Read(path, now) && now == identity;
}

// Copies the database at source into target (an empty file) with VACUUM INTO.
// ownCopy is set when no other connection wrote to source meanwhile, so the
// copy is of the content that passed the check.
QString VacuumInto(const QString &source, const QString &target, bool &ownCopy)
{
    ownCopy = false;
    // A file that passed before with this very identity needs no second check.
    ProjectFileIdentity identity;
    const bool passedBefore =
        ProjectFileIdentity::Read(source, identity) && PassedProjects::Passed(identity);
    const QString connection = UniqueConnectionName();
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Read-write but never created: a missing file is an error instead of
        // a new empty database, and the journal of a write cut short by a kill
        // is rolled back (a read-only connection refuses such a file).
        db.setDatabaseName(QStringLiteral("file:")
                           + QString::fromLatin1(QUrl::toPercentEncoding(source, "/"))
                           + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        qint64 version = -1;
        if (!db.open()) {
            error = db.lastError().text();
        } else if (version = DataVersion(db); !(passedBefore && StillTheSame(source, identity))
                                              && !(error = CheckProjectIntegrity(db)).isEmpty()) {
            // A copy would carry the damage on in a file that looks new.
            db.close();
        } else {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(target);
            if (!query.exec())
                error = query.lastError().text();
            query.finish();
            ownCopy = error.isEmpty() && version >= 0 && DataVersion(db) == version;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

QStringList RequestedPaths(const QString &notes)
{
    QByteArray bytes;
    if (!ReadWholeFile(notes, &bytes))
        return {};
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void ForgetCompactionRequest(const QString &path)
{
    const QString notes = ProjectNotePath(QStringLiteral("CompactProjects"));
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (notes.isEmpty() || canonical.isEmpty())
        return;
    QStringList paths = RequestedPaths(notes);
    if (paths.removeAll(canonical) == 0)
        return;
    if (paths.isEmpty())
        QFile::remove(notes);
    else
        WriteFileAtomically(notes, (paths.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

} // namespace

void RemoveLeftoverCompactionCopies(const QString &folder)
{
    // The copy and the engine's side files of a compaction that was killed.
    static const QRegularExpression leftover(
        QStringLiteral("^mdb[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("mdb*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (leftover.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

QString CompactProjectDatabase(const QString &path)
{
    QString folder = QFileInfo(path).path();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    RemoveLeftoverCompactionCopies(folder);
    if (!QFileInfo::exists(path))
        return QStringLiteral("unable to open database file: ") + path;

    QTemporaryFile temporary(folder + QStringLiteral("/mdbXXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return temporary.errorString();
    const QString target = temporary.fileName();
    temporary.close();

    bool ownCopy = false;
    const QString error = VacuumInto(path, target, ownCopy);
    if (!error.isEmpty()) {
        QFile::remove(target);
        return error;
    }
    // The temporary file is private to us; the project keeps its own access.
    if (!FileAccess::Of(path).ApplyTo(target)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(target);
        return reason;
    }
    // rename() replaces the original in one step, so a failure leaves it whole.
    if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData())
        != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(target);
        return reason;
    }
    // Our own copy of a whole file: the next open need not read it again.
    if (ownCopy)
        RememberOwnWrite(path);
    ForgetCompactionRequest(path);
    return {};
}

bool CompactionPays(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return true; // the compaction reports what is wrong with it
    if (QFileInfo::exists(canonical + QStringLiteral("-journal"))
        || QFileInfo::exists(canonical + QStringLiteral("-wal")))
        return true;
    if (CompactionRequested(canonical))
        return true;
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray header = file.read(100);
    const auto field = [&header](int offset) {
        return (quint32(quint8(header[offset])) << 24) | (quint32(quint8(header[offset + 1])) << 16)
               | (quint32(quint8(header[offset + 2])) << 8) | quint32(quint8(header[offset + 3]));
    };
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3")))
        return true;
    qint64 pageSize = (qint64(quint8(header[16])) << 8) | quint8(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512)
        return true;
    // The header's page count holds only when written by a version that
    // keeps it (its "valid for" number equals the change counter).
    const qint64 pages =
        field(92) == field(24) && field(28) > 0 ? qint64(field(28)) : file.size() / pageSize;
    const qint64 freePages = field(36);
    // Compaction reads and writes the whole file: worth it only when it
    // gives back a good share of it.
    return pages > 0 && freePages * 4 > pages;
}

void RequestCompaction(const QString &path)
{
    const QString notes = ProjectNotePath(QStringLiteral("CompactProjects"));
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (notes.isEmpty() || canonical.isEmpty() || canonical.contains(QLatin1Char('\n')))
        return;
    QStringList paths = RequestedPaths(notes);
    if (paths.contains(canonical))
        return;
    // Projects imported into elsewhere are never compacted here: keep a few.
    constexpr int kKept = 8;
    paths = paths.mid(std::max<qsizetype>(0, paths.size() - (kKept - 1)));
    paths << canonical;
    WriteFileAtomically(notes, (paths.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

bool CompactionRequested(const QString &path)
{
    const QString notes = ProjectNotePath(QStringLiteral("CompactProjects"));
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !notes.isEmpty() && !canonical.isEmpty() && RequestedPaths(notes).contains(canonical);
}
