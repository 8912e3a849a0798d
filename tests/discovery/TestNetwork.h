#pragma once

#include <QString>
#include <QStringList>

// Network namespaces made for one test and removed with it, so a search's
// broadcast reaches only what the test put there. Every namespace gets an
// /etc/hosts of its own that names this host under a loopback alias, as
// Debian does, so the host name lookup gives the same answer everywhere.
class TestNetwork
{
public:
    TestNetwork();
    ~TestNetwork();
    TestNetwork(const TestNetwork &) = delete;
    TestNetwork &operator=(const TestNetwork &) = delete;

    // Why namespaces cannot be made here; empty when they can.
    static QString Unavailable();

    // A new namespace with its loopback up; empty on failure (see Error()).
    QString AddNamespace();
    // Runs "ip ARGS"; false with the output in Error() on failure.
    bool Ip(const QStringList &args);
    // A veth pair: nearName in near with nearAddress (CIDR, may be empty),
    // farName in far with farAddress; both ends up unless down is set.
    bool Link(const QString &near, const QString &nearName, const QString &nearAddress,
              const QString &far, const QString &farName, const QString &farAddress,
              bool down = false);
    QString Error() const { return m_error; }

    // "ip netns exec NS", to run a program inside.
    static QStringList Exec(const QString &ns);

private:
    QString m_prefix;
    QStringList m_namespaces;
    QString m_error;
};
