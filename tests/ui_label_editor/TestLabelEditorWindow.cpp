/*
 * Drives "Редактировать" on the labels page with an external editor swapped for a shell wrapper,
 * in two editions and six modes. Each row puts a project, writes the wrapper and sets it as Etikon
 * in Driver.ini, then clicks ButtonChangeMainLabel and waits for the reload. The wrapper logs its
 * arguments and the AppFolder line it sees, then either runs the real Etikon with --apply and an
 * edits file, kills its own shell with SEGV, or copies a prepared file over LabelFormats.dat in
 * the editor folder. The checks are that the window hid once and came back, that AppFolder was
 * restored, and that either the move reached the tables and the file, or one error message
 * appeared with both unchanged.
 */
#include "WindowTestBase.h"

#include "app/IniFile.h"
#include "labels/LabelFormatRecord.h"
#include "labels/editor/EditorLabelFormats.h"
#include "project/ProjectImages.h"

#include <QFile>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Returns an empty array when the file cannot be opened, so a missing log fails the comparison
// instead of stopping the test.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only when every byte is written; an empty array makes an empty file.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Offset of record `index` in a label-format file.
int OffsetOfRecord(const EditorLabelFormats &formats, int index)
{
    // Adds up the encoded sizes of the records before index; index 0 gives 0, and with record
    // sizes 12 and 30 the offset of record 2 is 42.
    int offset = 0;
    for (int i = 0; i < index; ++i)
        offset += formats.records.at(i).EncodedSize();
    return offset;
}

// Counts the Hide events of the object it watches; it returns false, so the window still receives
// each event.
class HideCounter : public QObject
{
public:
    int hides = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

} // namespace

// "Редактировать" in the editions with the label editor, with "Etikon" set to
// a wrapper that logs how it was started and then runs etikon --apply, or
// leaves a file of its own, or crashes.
class TestLabelEditorWindow : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init() { InitAccount(); }
    void cleanup() { CleanupWindow(); }
    void editorRoundTrip_data();
    void editorRoundTrip();

private:
    // A fingerprint of both template tables, ordered by ID: position and value of each main
    // template, position of each total template. Compared before and after to prove that a failed
    // run changed nothing.
    QString Templates(const QString &database)
    {
        return QueryProject(database, "select group_concat(ID||':'||X||','||Y||':'||Value, ';') "
                                      "from (select * from MainTemplates order by ID)")
               + QueryProject(database, "select group_concat(ID||':'||X||','||Y, ';') "
                                        "from (select * from TotalTemplates order by ID)");
    }
};

void TestLabelEditorWindow::editorRoundTrip_data()
{
    QTest::addColumn<QString>("edition"); // the edition switch
    QTest::addColumn<QString>("editionFolder");
    QTest::addColumn<QString>("mode");    // apply, rename, nine, cut, crash, missing
    QTest::addColumn<QString>("message"); // part of the message shown, empty for none

    // Five modes run in both editions, with rows named like "-1 move"; "missing" runs only in -1.
    for (const auto &edition : {std::pair<QString, QString>{"-1", "LumoraDesign"},
                                std::pair<QString, QString>{"-2", "LumoraDesignIntegration"}}) {
        const QByteArray e = edition.first.toLatin1();
        QTest::newRow((e + " move").constData()) << edition.first << edition.second << "apply"
                                                 << "";
        QTest::newRow((e + " rename").constData()) << edition.first << edition.second << "rename"
                                                   << "названия шаблонов этикеток были изменены";
        QTest::newRow((e + " nine templates").constData())
            << edition.first << edition.second << "nine"
            << "количество шаблонов этикеток меньше 10";
        QTest::newRow((e + " cut").constData()) << edition.first << edition.second << "cut"
                                                << "повреждён";
        QTest::newRow((e + " crash").constData()) << edition.first << edition.second << "crash"
                                                  << "завершился аварийно";
    }
    QTest::newRow("-1 missing program") << "-1"
                                        << "LumoraDesign"
                                        << "missing"
                                        << "";
}

void TestLabelEditorWindow::editorRoundTrip()
{
    QFETCH(QString, edition);
    QFETCH(QString, editionFolder);
    QFETCH(QString, mode);
    QFETCH(QString, message);

    // Edition -1 uses the BasePlus image and -2 uses DevaDaruDudozev.
    PutProject(edition == "-1" ? "BasePlus" : "DevaDaruDudozev", editionFolder);
    const QString data = DataFolder(editionFolder);
    // projectFormats keeps the project's file as written, both as the source of the crafted files
    // and as the reference for the failure checks.
    QVERIFY(WriteStoredImage("LabelBaseRu", data + "db_ru.sdb"));
    QVERIFY(WriteStoredImage("LabelDataRu", data + "LabelFormats_ru.dat"));
    const QByteArray projectFormats = ReadFile(data + "LabelFormats_ru.dat");
    const EditorLabelFormats formats = EditorLabelFormats::Read(projectFormats);
    // At least ten templates are needed because the nine and cut modes index
    // TemplateStarts().at(9).
    QVERIFY(formats.TemplateStarts().size() >= 10);

    // What the wrapper leaves instead of running etikon.
    QByteArray left;
    // Rename: the same records, re-encoded, with the first record's value changed; the expected
    // message says the template names were changed.
    if (mode == "rename") {
        EditorLabelFormats renamed = formats;
        renamed.records[0].value = "Main label 1";
        for (const LabelFormatRecord &record : renamed.records)
            record.AppendTo(left);
    } else if (mode == "nine") {
        // Nine: the file ends just before the first record of the tenth template, so only nine
        // remain.
        left = projectFormats.left(OffsetOfRecord(formats, formats.TemplateStarts().at(9)));
    } else if (mode == "cut") {
        // Cut: the file ends four bytes into the record after the tenth template's first record;
        // the expected message contains "повреждён".
        left = projectFormats.left(OffsetOfRecord(formats, formats.TemplateStarts().at(9) + 1) + 4);
    }
    const QString leftPath = Home() + "/left.dat";
    // In apply, crash and missing modes left stays empty and is written anyway; those modes never
    // copy it.
    QVERIFY(WriteFile(leftPath, left));
    const QString edits = Home() + "/edits.txt";
    // The edit for the apply mode: it is later checked as record index 2, the template with ID 3,
    // at X 10 and Y 5.
    QVERIFY(WriteFile(edits, "move 2 10 5\n"));

    const QString log = Home() + "/wrapper.log";
    const QString driverIni = Home() + "/data/Tarvik/Ondrel/Driver.ini";
    // The wrapper writes its arguments to the log, appends the AppFolder line of Driver.ini, and
    // reads that folder into app with carriage returns removed, since the file may end its lines
    // with CRLF.
    QByteArray body = "#!/bin/sh\necho \"$@\" > '" + log.toUtf8()
                      + "'\n"
                        "grep '^AppFolder=' '"
                      + driverIni.toUtf8() + "' >> '" + log.toUtf8()
                      + "'\n"
                        "app=$(sed -n 's/^AppFolder=//p' '"
                      + driverIni.toUtf8() + "' | tr -d '\\r')\n";
    // Apply runs the built Etikon with the edits file and the wrapper's own arguments; crash sends
    // SIGSEGV to the wrapper's own shell; the other modes copy left into the folder named by
    // AppFolder.
    if (mode == "apply")
        body += "exec '" + qgetenv("LUMORA_BUILD_DIR") + "/Etikon/Etikon' --apply '"
                + edits.toUtf8() + "' \"$@\"\n";
    else if (mode == "crash")
        body += "kill -SEGV $$\n";
    else
        body += "cp '" + leftPath.toUtf8() + "' \"${app}LabelFormats.dat\"\n";
    const QString wrapper = Home() + "/wrapper";
    QVERIFY(WriteFile(wrapper, body));
    // The wrapper needs the owner's execute bit to be started as a program.
    QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFile::ExeOwner);

    TMainForm *form = StartWindow({edition});
    QVERIFY(form);
    // No presentation offer: its one-second timer runs on the real clock and
    // would fire while a slow editor run keeps the window hidden.
    form->SetFirstShowDone(true);
    form->show();
    // The Etikon entry is written after the window has started; AppFolder is read now so its value
    // can be compared after the run.
    IniFile driver(driverIni);
    const QString appFolder = driver.Read("Settings", "AppFolder", "");
    QVERIFY(!appFolder.isEmpty());
    QVERIFY(driver.Write("Settings", "Etikon",
                         mode == "missing" ? Home() + "/no-such-editor" : wrapper));
    const QString database = data + "Data.mdb";
    const QString before = Templates(database);
    // Drops the start-up messages so that only the editor run's messages are counted.
    TakeMessages();

    // Hides are counted only around the click and the reload that follows it.
    HideCounter hides;
    form->installEventFilter(&hides);
    form->Pages()->setCurrentWidget(form->SheetLabels());
    QTest::mouseClick(Find<QPushButton>("ButtonChangeMainLabel"), Qt::LeftButton);
    FinishLoad(); // the reload after the editor
    form->removeEventFilter(&hides);

    QVERIFY(form->isVisible());
    // During the run AppFolder pointed at the editor folder, as the log shows, and afterwards it
    // must be back to the value read before.
    QCOMPARE(driver.Read("Settings", "AppFolder", ""), appFolder);
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    if (mode != "missing") {
        // The window hid exactly once while the editor ran.
        QCOMPARE(hides.hides, 1);
        const QString editorFolder = Home() + "/data/Tarvik/" + editionFolder + "Editor/";
        // The wrapper must have been called with "-H:40 -ID:4 -0" and must have seen AppFolder set
        // to the edition's Editor folder under data/Tarvik; carriage returns are removed before
        // comparing.
        QCOMPARE(QString::fromUtf8(ReadFile(log)).remove(QLatin1Char('\r')),
                 "-H:40 -ID:4 -0\nAppFolder=" + editorFolder + "\n");
    }
    if (mode == "missing") {
        // The system's text; the unchanged file is then read back as usual.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().caption, QStringLiteral("Ошибка"));
        QVERIFY(!messages.first().text.isEmpty());
        QCOMPARE(Templates(database), before);
        QCOMPARE(ReadFile(data + "LabelFormats_ru.dat"), projectFormats);
        return;
    }
    if (message.isEmpty()) {
        // The first message is read only when the list is not empty, so the failure text never
        // touches an empty list.
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.first().text));
        // The edit is in the tables, in the project's editor file, and stays
        // through the next load.
        QCOMPARE(QueryProject(database, "select X||','||Y from MainTemplates where ID = 3"),
                 QStringLiteral("10,5"));
        // Record index 2 in the saved file is the template with ID 3 moved by the edits file.
        const EditorLabelFormats saved =
            EditorLabelFormats::Read(ReadFile(data + "LabelFormats_ru.dat"));
        QCOMPARE(int(saved.records.at(2).x), 10);
        QCOMPARE(int(saved.records.at(2).y), 5);
        QVERIFY(form->isVisible());
        return;
    }
    // The failure modes show exactly one error whose text contains the row's phrase, and leave the
    // tables and the project file as they were.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().text.contains(message), qPrintable(messages.first().text));
    QCOMPARE(messages.first().caption, QStringLiteral("Ошибка обработки данных"));
    QCOMPARE(Templates(database), before);
    QCOMPARE(ReadFile(data + "LabelFormats_ru.dat"), projectFormats);
}

QTEST_MAIN(TestLabelEditorWindow)
#include "TestLabelEditorWindow.moc"
