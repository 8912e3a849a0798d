#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A copy of the demonstration project of the direct-upload edition in a
// temporary folder, open on its own connection.
class UploadFixture
{
public:
    UploadFixture();
    ~UploadFixture();
    bool Open(QString *error);
    QSqlDatabase Database() const { return QSqlDatabase::database(m_connection); }
    QString Path() const { return m_dir.filePath(QStringLiteral("Data.mdb")); }
    bool Exec(const QString &sql, const QVariantList &values = {});
    bool SetSetting(const QString &name, const QString &value);
    bool AddScale(const QString &name, const QString &connection, bool used = true);

private:
    QTemporaryDir m_dir;
    QString m_connection;
};
