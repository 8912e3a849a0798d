// Saving the label editor's file into a folder that cannot be written: runs
// in a private mount namespace (CTest starts it under "unshare -m"), where the
// folder is bound over itself read-only, since permission bits do not stop root.
#include "EditorFormatsFixture.h"
#include "labels/editor/LabelFormatsDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

class TestEditorReadOnlyFolder : public QObject
{
    Q_OBJECT

private slots:
    void savingKeepsTheOldFile();
};

void TestEditorReadOnlyFolder::savingKeepsTheOldFile()
{
    // Creating mounts needs root; without it the test is skipped.
    if (geteuid() != 0)
        QSKIP("needs root for a private mount namespace");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("LabelFormats.dat"));
    const QByteArray original = EditorFormatsFixture::Templates(10).Bytes();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(original), original.size());
    }
    const QByteArray folder = dir.path().toLocal8Bit();
    // Binds the folder over itself, then remounts that bind read-only. Success is kept in readOnly
    // and checked only after the unmount, because a failing QVERIFY returns at once and would
    // leave the mount in place.
    QVERIFY(::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0);
    const bool readOnly =
        ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
        == 0;

    LabelFormatsDocument document;
    QString error;
    const bool loaded = document.Load(path, error);
    document.SetLabelHeight(40);
    // Moves element 1 of template 3, so the document has a change to save.
    const bool moved = loaded && document.SetGeometry(2, 1, 10, 10, 20, 3, error);
    QString saveError;
    const bool saved = document.Save(path, saveError);
    // Listed before the unmount, so the check below finds any file the failed save left behind.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    QFile file(path);
    const QByteArray after = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    ::umount2(folder.constData(), MNT_DETACH);

    // All checks follow the unmount, so the folder is detached whatever they find.
    QVERIFY(readOnly);
    QVERIFY2(loaded && moved, qPrintable(error));
    QVERIFY(!saved);
    QVERIFY(!saveError.isEmpty());
    // A failed save must leave the document marked as changed.
    QVERIFY(document.Modified());
    QCOMPARE(after, original);
    // No temporary file or partial copy may remain next to the original.
    QCOMPARE(left, QStringList{QStringLiteral("LabelFormats.dat")});
}

QTEST_GUILESS_MAIN(TestEditorReadOnlyFolder)
#include "TestEditorReadOnlyFolder.moc"
