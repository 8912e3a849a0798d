#include "EditorFormatsFixture.h"
#include "EtikonWindow.h"
#include "TemplateCanvas.h"
#include "TemplatePicture.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pixels that are not white inside a box given in mm (lower left x, y) of a
// label drawn at 8 dots per mm.
int InkIn(const QImage &label, int xMm, int yMm, int widthMm, int heightMm)
{
    const QRect box(xMm * 8, label.height() - (yMm + heightMm) * 8, widthMm * 8, heightMm * 8);
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ink += label.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

} // namespace

// The editor's window driven headless.
class TestEtikonWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void draggingMovesInWholeMillimetres_data();
    void draggingMovesInWholeMillimetres();
    void addDeleteAndSave();
    void pictureFollowsAMove();

private:
    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_original;
};

void TestEtikonWindow::init()
{
    m_path = m_dir.filePath(QStringLiteral("LabelFormats.dat"));
    m_original = EditorFormatsFixture::Templates(10).Bytes();
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(m_original), m_original.size());
}

void TestEtikonWindow::draggingMovesInWholeMillimetres_data()
{
    QTest::addColumn<QPoint>("drag"); // in pixels, at 8 pixels per mm
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // Element 1 of the template with FormatNumber 6: at 4,5, 20 x 3 mm.
    QTest::newRow("right 3 mm, up 2 mm") << QPoint(24, -16) << 7 << 7;
    QTest::newRow("a part of a mm rounds") << QPoint(13, 3) << 6 << 5;
    QTest::newRow("under half a mm stays") << QPoint(3, -3) << 4 << 5;
    QTest::newRow("stops at the left edge") << QPoint(-64, 0) << 0 << 5;
}

void TestEtikonWindow::draggingMovesInWholeMillimetres()
{
    QFETCH(QPoint, drag);
    QFETCH(int, x);
    QFETCH(int, y);

    LabelFormatsDocument document;
    QString error;
    QVERIFY(document.Load(m_path, error));
    document.SetLabelHeight(40);
    EtikonWindow window(document, m_path, document.TemplateIndexOf(6));
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.findChild<QListWidget *>("ListTemplates")->currentRow(), 2);

    auto *canvas = window.findChild<TemplateCanvas *>("Canvas");
    QVERIFY(canvas);
    QCOMPARE(canvas->Zoom(), 8);
    // Press inside the box of element 1 (just above its lower left corner).
    const QPoint start = canvas->PointOf(4, 5) + QPoint(20, -8);
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    // Past the left edge the box stops where it was last allowed.
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(canvas, start + drag * i / steps);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + drag);

    QCOMPARE(int(document.Element(2, 1).x), x);
    QCOMPARE(int(document.Element(2, 1).y), y);
    QCOMPARE(window.findChild<QSpinBox *>("SpinX")->value(), x);
    QCOMPARE(window.findChild<QSpinBox *>("SpinY")->value(), y);
    // Nothing reaches the file before "Сохранить".
    QCOMPARE(ReadFile(m_path), m_original);
}

void TestEtikonWindow::addDeleteAndSave()
{
    LabelFormatsDocument document;
    QString error;
    QVERIFY(document.Load(m_path, error));
    document.SetLabelHeight(40);
    EtikonWindow window(document, m_path, 0);
    window.show();

    auto *kind = window.findChild<QComboBox *>("ComboKind");
    kind->setCurrentIndex(kind->findData(77));
    QTest::mouseClick(window.findChild<QPushButton *>("ButtonAdd"), Qt::LeftButton);
    QCOMPARE(document.ElementCount(0), 4);
    QCOMPARE(int(document.Element(0, 3).valueCode), 77);
    window.findChild<QSpinBox *>("SpinX")->setValue(12);
    QCOMPARE(int(document.Element(0, 3).x), 12);
    // Past the right edge: refused, the field goes back.
    window.findChild<QSpinBox *>("SpinX")->setValue(50);
    QCOMPARE(int(document.Element(0, 3).x), 12);
    QCOMPARE(window.findChild<QSpinBox *>("SpinX")->value(), 12);

    window.findChild<QListWidget *>("ListTemplates")->setCurrentRow(1);
    QTest::mouseClick(window.findChild<QPushButton *>("ButtonDelete"), Qt::LeftButton);
    QCOMPARE(document.ElementCount(1), 2);
    QTest::mouseClick(window.findChild<QPushButton *>("ButtonSave"), Qt::LeftButton);
    QVERIFY(!document.Modified());

    const EditorLabelFormats saved = EditorLabelFormats::Read(ReadFile(m_path));
    QVERIFY(!saved.stoppedEarly);
    QCOMPARE(saved.records.size(), 30); // one added, one deleted
    QCOMPARE(int(saved.records.at(3).valueCode), 77);
    QCOMPARE(int(saved.records.at(3).x), 12);
    // The templates after the edited ones are byte for byte those read.
    const EditorFormatsFixture fixture = EditorFormatsFixture::Templates(10);
    int savedFrom = 0;
    for (int i = 0; i < 6; ++i)
        savedFrom += saved.records.at(i).EncodedSize();
    QCOMPARE(ReadFile(m_path).mid(savedFrom),
             m_original.mid(fixture.OffsetOf(EditorFormatsFixture::FirstOf(2))));
}

// The label is drawn by the program's own drawing: a field shows its short
// name where the element is, and moves with it.
void TestEtikonWindow::pictureFollowsAMove()
{
    LabelFormatsDocument document;
    QString error;
    QVERIFY(document.Load(m_path, error));
    document.SetLabelHeight(40);
    const QString folder =
        EtikonLanguageFolder(qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/Etikon"),
                             QStringLiteral("419"));
    QVERIFY2(QFileInfo::exists(folder + QStringLiteral("fonts8x16.bmp")), qPrintable(folder));
    TemplatePicture picture(folder, 0x419);

    // Template 3 (FormatNumber 6): element 1, the weight, at 4,5, 20 x 3 mm.
    const QImage before = picture.Draw(document, 2, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(before.size(), QSize(432, 320));
    const int ink = InkIn(before, 4, 5, 20, 3);
    QVERIFY(ink > 20);

    QVERIFY(document.SetGeometry(2, 1, 30, 20, 20, 3, error));
    const QImage after = picture.Draw(document, 2, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(InkIn(after, 4, 5, 20, 3), 0);
    QCOMPARE(InkIn(after, 30, 20, 20, 3), ink);
}

QTEST_MAIN(TestEtikonWindow)
#include "TestEtikonWindow.moc"
