// Writes the ten font sheets of each language into <out>/<LCID>/ from a
// GNU Unifont .hex file: one row of 256 glyph cells, cell c holding the
// character the language's scale code page gives byte c.
//
//   fontsheets UNIFONT_HEX OUT_FOLDER STAMP_FILE LCID_HEX...

#include "FontSheetWriter.h"
#include "UnifontGlyphs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 5) {
        err << "usage: fontsheets UNIFONT_HEX OUT_FOLDER STAMP_FILE LCID_HEX...\n";
        return 2;
    }
    UnifontGlyphs glyphs;
    QString error;
    if (!glyphs.Load(args.at(1), &error)) {
        err << error << '\n';
        return 1;
    }
    for (qsizetype i = 4; i < args.size(); ++i) {
        bool ok = false;
        const uint32_t lcid = args.at(i).toUInt(&ok, 16);
        if (!ok || lcid == 0) {
            err << "not a hexadecimal LCID: " << args.at(i) << '\n';
            return 2;
        }
        const QString folder = QDir(args.at(2)).filePath(args.at(i).toUpper());
        if (!WriteFontSheets(glyphs, lcid, folder, &error)) {
            err << error << '\n';
            return 1;
        }
    }
    QFile stamp(args.at(3));
    if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err << "cannot write " << args.at(3) << '\n';
        return 1;
    }
    return 0;
}
