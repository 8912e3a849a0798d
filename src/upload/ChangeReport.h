#pragma once

#include "upload/GoodsImageDecoder.h"
#include "upload/ProjectScaleData.h"
#include "upload/UploadTarget.h"

#include <QStringList>
#include <QVector>

class ScaleCharTable;
class SentCopy;
struct UploadCommands;

// What an upload would change on one scale against the copy of what it last
// received.
struct ScaleChanges
{
    enum class Field { Plu, Name, Price, ShelfLife, Template };
    struct ChangedGood
    {
        DecodedGood before;
        DecodedGood after;
        QVector<Field> fields;
    };

    UploadTarget target;
    bool uploaded = false;   // a copy was found
    bool unreliable = false; // the last upload's copy could not be kept: nothing else is set
    QString error;           // the copy could not be read; nothing else is set
    QVector<DecodedGood> added;
    QVector<DecodedGood> removed;
    QVector<ChangedGood> changed;
    bool keysChanged = false;
    bool optionsChanged = false; // operating mode, options or key locks
    bool templatesChanged = false;

    bool Any() const
    {
        return !added.isEmpty() || !removed.isEmpty() || !changed.isEmpty() || keysChanged
               || optionsChanged || templatesChanged;
    }
};

namespace ChangeReport {

// One scale: the copy against the files and commands an upload would send.
// False with *error when a goods image cannot be read back.
bool Compare(const SentCopy &copy, const QMap<int, QByteArray> &files,
             const UploadCommands &commands, const ScaleCharTable &table, ScaleChanges &changes,
             QString *error);

// Builds what an upload of the project would send (as ProjectScaleData does)
// and compares it with each target's copy. False with *error when the
// project cannot be built; a copy that cannot be read is told in its scale's
// error. Sends nothing and connects to nothing.
bool ForTargets(const QSqlDatabase &db, const ProjectScaleData::Choices &choices,
                const QVector<UploadTarget> &targets, QVector<ScaleChanges> &report,
                QString *error);

// The report for people, one scale after another: a heading line, then one
// line per good added, removed or changed, one per changed part, or a line
// saying there is nothing to change, nothing was ever sent or no copy can
// be trusted.
QStringList Lines(const ScaleChanges &changes);
// Heading of a scale: Весы "name (connection)".
QString Heading(const UploadTarget &target);
QString NeverUploadedText();
QString UnreliableText();
QString NoChangesText();
// A price number of the goods image shown with two decimals, "318,00".
QString PriceText(quint32 price);

} // namespace ChangeReport
