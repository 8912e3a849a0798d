#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <vector>

class AnsiCodePage;
class SettingsRows;
struct KeypadRow;

// The parameter commands of an upload, derived from the project's settings,
// keypad and goods codes and the two window choices (keyboard size and
// indication type).
struct UploadCommands
{
    bool hasOperatingMode = false; // a "SettingsOperation" row exists
    QByteArray operatingMode;      // A8
    QByteArray options;            // AD
    QByteArray keyLocks;           // AC
    bool keys64 = false;
    QByteArray quickKeys8;       // AB, 8-key keyboard only
    QVector<int> oneKeyNumbers;  // 11..88, 64-key keyboard only
    QVector<QByteArray> oneKeys; // B1, one per number above

    // goodsCodes: Goods.Code by Goods.ID. Key codes go in the host code page.
    static UploadCommands Build(const SettingsRows &settings, const std::vector<KeypadRow> &keypad,
                                const QHash<qint64, QString> &goodsCodes, bool keys64,
                                bool tradeIndication, const AnsiCodePage &hostCodePage);
};
