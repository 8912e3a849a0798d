/*
 * Creates and tears down Linux network namespaces for tests by running the "ip" command. Each
 * namespace is named from a per-process prefix plus a counter and is recorded in m_namespaces as
 * soon as "ip" creates it; the destructor deletes every recorded one with its /etc/netns folder.
 * Every failing step leaves the command output or a message in m_error for Error(). The static
 * Unavailable() checks for root and a trial namespace before a test builds anything, and Link()
 * joins two namespaces with a veth pair.
 */
#include "TestNetwork.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>

#include <unistd.h>

namespace {

// Output always receives the command line plus either the merged stdout and stderr or "did not
// finish". The result is true only for a normal exit with code 0. After 15 s the process is killed
// and given 2 s to be reaped.
bool RunIp(const QStringList &args, QString *output)
{
    QProcess ip;
    ip.setProcessChannelMode(QProcess::MergedChannels);
    ip.start(QStringLiteral("ip"), args);
    if (!ip.waitForFinished(15000)) {
        ip.kill();
        ip.waitForFinished(2000);
        *output = QStringLiteral("ip ") + args.join(QLatin1Char(' '))
                  + QStringLiteral(": did not finish");
        return false;
    }
    *output = QStringLiteral("ip ") + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
              + QString::fromLocal8Bit(ip.readAll());
    return ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
}

// "ip netns exec" binds files from this folder over /etc, which is how each namespace gets its own
// hosts file.
QString HostsFolder(const QString &ns)
{
    return QStringLiteral("/etc/netns/") + ns;
}

} // namespace

// For pid 4242 the prefix is "lmr4242x", giving namespaces "lmr4242x0", "lmr4242x1" and so on, so
// concurrent test processes do not clash.
TestNetwork::TestNetwork() : m_prefix(QStringLiteral("lmr%1x").arg(getpid())) {}

// Failures are ignored here, and namespaces whose setup stopped partway are removed too.
TestNetwork::~TestNetwork()
{
    QString ignored;
    for (const QString &ns : m_namespaces) {
        RunIp({QStringLiteral("netns"), QStringLiteral("delete"), ns}, &ignored);
        QDir(HostsFolder(ns)).removeRecursively();
    }
}

QString TestNetwork::Unavailable()
{
    if (geteuid() != 0)
        return QStringLiteral("network namespaces need root (CI runs as root)");
    // The "probe" suffix keeps this name apart from the "x"-numbered names that AddNamespace
    // makes.
    const QString probe = QStringLiteral("lmr%1probe").arg(getpid());
    QString output;
    if (!RunIp({QStringLiteral("netns"), QStringLiteral("add"), probe}, &output))
        return QStringLiteral("cannot create a network namespace: ") + output.trimmed();
    RunIp({QStringLiteral("netns"), QStringLiteral("delete"), probe}, &output);
    return QString();
}

QString TestNetwork::AddNamespace()
{
    // The index is the count of recorded namespaces, and a namespace is recorded only after "add"
    // succeeds, so a failed add leaves that index free for the next try.
    const QString ns = m_prefix + QString::number(m_namespaces.size());
    if (!Ip({QStringLiteral("netns"), QStringLiteral("add"), ns}))
        return QString();
    // Recorded before the remaining steps, so the destructor still removes it if one of them
    // fails.
    m_namespaces << ns;
    if (!QDir().mkpath(HostsFolder(ns))) {
        m_error = QStringLiteral("cannot create ") + HostsFolder(ns);
        return QString();
    }
    QFile hosts(HostsFolder(ns) + QStringLiteral("/hosts"));
    if (!hosts.open(QIODevice::WriteOnly)
        || hosts.write(QStringLiteral("127.0.0.1 localhost\n127.0.1.1 %1\n")
                           .arg(QHostInfo::localHostName())
                           .toLatin1())
               < 0) {
        m_error = QStringLiteral("cannot write ") + hosts.fileName();
        return QString();
    }
    hosts.close();
    // Brings loopback up inside the namespace so that the 127.x addresses in its hosts file
    // answer.
    if (!Ip({QStringLiteral("-n"), ns, QStringLiteral("link"), QStringLiteral("set"),
             QStringLiteral("lo"), QStringLiteral("up")}))
        return QString();
    return ns;
}

bool TestNetwork::Ip(const QStringList &args)
{
    // m_error is overwritten on every call, so after a success it holds that command's output.
    return RunIp(args, &m_error);
}

bool TestNetwork::Link(const QString &near, const QString &nearName, const QString &nearAddress,
                       const QString &far, const QString &farName, const QString &farAddress,
                       bool down)
{
    const QString state = down ? QStringLiteral("down") : QStringLiteral("up");
    // Creates the pair in near and moves the peer end into far in one command.
    if (!Ip({"-n", near, "link", "add", nearName, "type", "veth", "peer", "name", farName, "netns",
             far}))
        return false;
    // An empty address skips "addr add" for that end.
    if (!nearAddress.isEmpty() && !Ip({"-n", near, "addr", "add", nearAddress, "dev", nearName}))
        return false;
    if (!farAddress.isEmpty() && !Ip({"-n", far, "addr", "add", farAddress, "dev", farName}))
        return false;
    // The && stops at the first failure, leaving that command's output in m_error.
    return Ip({"-n", near, "link", "set", nearName, state})
           && Ip({"-n", far, "link", "set", farName, state});
}

// The caller appends the program and its arguments.
QStringList TestNetwork::Exec(const QString &ns)
{
    return {QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), ns};
}
