#include "project/PassedProjects.h"

#include "app/FileWriting.h"
#include "project/ProjectNotesFolder.h"

#include <QMutex>
#include <QStringList>

#include <vector>

namespace {

// The window's project, the command line's last few and the ones in between.
constexpr int kRemembered = 8;
const QString kFileName = QStringLiteral("PassedProjects");

QMutex &Lock()
{
    static QMutex mutex;
    return mutex;
}

std::vector<ProjectFileIdentity> ReadList(const QString &file)
{
    std::vector<ProjectFileIdentity> list;
    QByteArray bytes;
    if (file.isEmpty() || !ReadWholeFile(file, &bytes))
        return list;
    // A damaged or foreign line is skipped: at worst a file is checked again.
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        ProjectFileIdentity identity;
        if (ProjectFileIdentity::FromLine(line, identity))
            list.push_back(identity);
    }
    return list;
}

} // namespace

namespace PassedProjects {

bool Passed(const ProjectFileIdentity &identity)
{
    const QString file = ProjectNotePath(kFileName);
    const QMutexLocker locker(&Lock());
    for (const ProjectFileIdentity &known : ReadList(file))
        if (known == identity)
            return true;
    return false;
}

void Remember(const ProjectFileIdentity &identity)
{
    const QString file = ProjectNotePath(kFileName);
    if (file.isEmpty())
        return;
    const QMutexLocker locker(&Lock());
    QStringList lines{identity.ToLine()};
    for (const ProjectFileIdentity &known : ReadList(file))
        if (known.path != identity.path && lines.size() < kRemembered)
            lines << known.ToLine();
    // Whole or not at all: another process may read it meanwhile. A failed
    // write costs one more check at the next open, so it is not reported.
    WriteFileAtomically(file, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

} // namespace PassedProjects
