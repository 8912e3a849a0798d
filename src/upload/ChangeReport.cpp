/*
 * Works out, for each upload target, what an upload of the project would change against the copy
 * of what that scale last received, and words it as Russian lines for people. ForTargets builds
 * the project once into images and commands, then reads each target's SentCopy. Compare decodes
 * the goods and key index images of both sides, pairs goods by record ID and sorts them into
 * added, changed and removed, then compares keys, options and label templates as whole values.
 * Lines turns one ScaleChanges into text, checking its error, unreliable and uploaded states
 * before any change.
 */
#include "upload/ChangeReport.h"

#include "app/ScaleLanguage.h"
#include "upload/ScaleImageId.h"
#include "upload/ScaleImages.h"
#include "upload/SentCopy.h"
#include "upload/UploadCommands.h"

#include <QHash>

#include <memory>

namespace {

// Image IDs as ints, the keys of the file maps.
const int kGoodsType = int(ScaleImageId::Goods);
const int kIndexType = int(ScaleImageId::GoodsIndex);
const int kTemplatesType = int(ScaleImageId::LabelFormats);

// Fields are listed in a fixed order. A PLU change covers both the key and whether it is a PLU or
// a barcode; the name is compared on its scale bytes, not on the decoded text, in which several
// bytes can show as '?'.
QVector<ScaleChanges::Field> ChangedFields(const DecodedGood &before, const DecodedGood &after)
{
    QVector<ScaleChanges::Field> fields;
    if (before.key != after.key || before.goodsType != after.goodsType)
        fields.append(ScaleChanges::Field::Plu);
    if (before.nameBytes != after.nameBytes)
        fields.append(ScaleChanges::Field::Name);
    if (before.price != after.price)
        fields.append(ScaleChanges::Field::Price);
    if (before.shelfLifeMinutes != after.shelfLifeMinutes)
        fields.append(ScaleChanges::Field::ShelfLife);
    if (before.mainLabel != after.mainLabel || before.totalLabel != after.totalLabel)
        fields.append(ScaleChanges::Field::Template);
    return fields;
}

QString KeyText(const DecodedGood &good)
{
    if (!good.key)
        return QStringLiteral("без PLU");
    // Goods type 0 marks the key as a PLU and any other type as a barcode number, as the builder's
    // IndexKey chooses it.
    return (good.goodsType == 0 ? QStringLiteral("PLU ") : QStringLiteral("штрихкод "))
           + QString::number(*good.key);
}

QString GoodText(const DecodedGood &good)
{
    return KeyText(good) + QStringLiteral(" \"") + good.name + QLatin1Char('"');
}

QString Optional(const std::optional<quint32> &value, QString (*text)(quint32))
{
    return value ? text(*value) : QStringLiteral("нет");
}

QString ShelfLifeText(quint32 minutes)
{
    // Whole days, rounded down: 2000 minutes gives "1 сут.".
    return QString::number(minutes / 1440) + QStringLiteral(" сут.");
}

QString TemplateText(const DecodedGood &good)
{
    const auto number = [](const std::optional<quint8> &n) {
        if (!n)
            return QStringLiteral("нет");
        // A stored 0xFF reads as not chosen, while a missing label field (its flag unset) reads as
        // none.
        return *n == 0xFF ? QStringLiteral("не выбран") : QString::number(*n);
    };
    return number(good.mainLabel) + QLatin1Char('/') + number(good.totalLabel);
}

QString FieldChange(ScaleChanges::Field field, const DecodedGood &before, const DecodedGood &after)
{
    const QString arrow = QStringLiteral(" → ");
    switch (field) {
    case ScaleChanges::Field::Plu:
        return KeyText(before) + arrow + KeyText(after);
    case ScaleChanges::Field::Name:
        return QStringLiteral("название \"") + before.name + QLatin1Char('"') + arrow
               + QLatin1Char('"') + after.name + QLatin1Char('"');
    case ScaleChanges::Field::Price:
        return QStringLiteral("цена ") + Optional(before.price, ChangeReport::PriceText) + arrow
               + Optional(after.price, ChangeReport::PriceText);
    case ScaleChanges::Field::ShelfLife:
        return QStringLiteral("срок годности ") + Optional(before.shelfLifeMinutes, ShelfLifeText)
               + arrow + Optional(after.shelfLifeMinutes, ShelfLifeText);
    case ScaleChanges::Field::Template:
        return QStringLiteral("шаблон ") + TemplateText(before) + arrow + TemplateText(after);
    }
    // Reached only for a value outside the enum.
    return QString();
}

bool SameKeys(const UploadCommands &a, const UploadCommands &b)
{
    return a.keys64 == b.keys64 && a.quickKeys8 == b.quickKeys8 && a.oneKeys == b.oneKeys;
}

bool SameOptions(const UploadCommands &a, const UploadCommands &b)
{
    // The operating mode is compared only when both sides have one; having one on just one side
    // counts as a change.
    return a.hasOperatingMode == b.hasOperatingMode
           && (!a.hasOperatingMode || a.operatingMode == b.operatingMode) && a.options == b.options
           && a.keyLocks == b.keyLocks;
}

} // namespace

namespace ChangeReport {

bool Compare(const SentCopy &copy, const QMap<int, QByteArray> &files,
             const UploadCommands &commands, const ScaleCharTable &table, ScaleChanges &changes,
             QString *error)
{
    QVector<DecodedGood> before;
    QVector<DecodedGood> after;
    // Both sides decode with the same char table so their names compare alike; when either side
    // fails, changes is left untouched.
    if (!DecodeGoodsImages(copy.files.value(kGoodsType), copy.files.value(kIndexType), table,
                           before, error)
        || !DecodeGoodsImages(files.value(kGoodsType), files.value(kIndexType), table, after,
                              error))
        return false;
    // Position of each old good by record ID; a repeated ID keeps the last position.
    QHash<quint32, qsizetype> beforeById;
    for (qsizetype i = 0; i < before.size(); ++i)
        beforeById.insert(before.at(i).id, i);
    // IDs seen in the new images, so any old good missing from them counts as removed.
    QHash<quint32, bool> present;
    for (const DecodedGood &good : std::as_const(after)) {
        present.insert(good.id, true);
        const auto old = beforeById.constFind(good.id);
        // A good whose ID was not in the copy is added whole; one with the same ID and no field
        // different is left out of the report.
        if (old == beforeById.constEnd()) {
            changes.added.append(good);
            continue;
        }
        const DecodedGood &was = before.at(old.value());
        const QVector<ScaleChanges::Field> fields = ChangedFields(was, good);
        if (!fields.isEmpty())
            changes.changed.append(ScaleChanges::ChangedGood{was, good, fields});
    }
    for (const DecodedGood &good : std::as_const(before))
        if (!present.contains(good.id))
            changes.removed.append(good);
    // Keys, options and templates give one flag each, not a list of what differs.
    changes.keysChanged = !SameKeys(copy.commands, commands);
    changes.optionsChanged = !SameOptions(copy.commands, commands);
    // An image missing on both sides compares as two empty arrays, so as unchanged.
    changes.templatesChanged = copy.files.value(kTemplatesType) != files.value(kTemplatesType);
    return true;
}

bool ForTargets(const QSqlDatabase &db, const ProjectScaleData::Choices &choices,
                const QVector<UploadTarget> &targets, QVector<ScaleChanges> &report, QString *error)
{
    // Cleared first, so a build failure leaves an empty report.
    report.clear();
    auto images = std::make_unique<ScaleImages>();
    UploadCommands commands;
    if (!ProjectScaleData::Build(db, choices, *images, &commands, error))
        return false;
    // The same files and commands serve every target, so the project is built once per call.
    const QMap<int, QByteArray> files = ProjectScaleData::SentFiles(*images);
    // The project's chosen scale table, or the active one when none is chosen.
    const ScaleCharTable &table = choices.scaleTable ? *choices.scaleTable : ActiveScaleCharTable();
    for (const UploadTarget &target : targets) {
        ScaleChanges changes;
        changes.target = target;
        SentCopy copy;
        QString copyError;
        // Each outcome sets at most one of the states Lines checks: None leaves uploaded false
        // (never sent), Unreliable and Failed set their own fields, Read sets uploaded and
        // compares.
        switch (SentCopy::Read(target.connection, copy, &copyError)) {
        case SentCopy::ReadResult::None:
            break;
        case SentCopy::ReadResult::Unreliable:
            changes.unreliable = true;
            break;
        case SentCopy::ReadResult::Failed:
            changes.error = copyError;
            break;
        case SentCopy::ReadResult::Read:
            changes.uploaded = true;
            if (!Compare(copy, files, commands, table, changes, &copyError)) {
                // A failed compare drops any partly filled lists, so the scale keeps only its
                // target, uploaded and the error.
                changes = ScaleChanges();
                changes.target = target;
                changes.uploaded = true;
                changes.error = copyError;
            }
            break;
        }
        report.append(changes);
    }
    // Failures of single scales live in the report; only a failed build fails the whole call.
    return true;
}

QString Heading(const UploadTarget &target)
{
    return QStringLiteral("Весы \"%1 (%2)\"").arg(target.name, target.connection);
}

QString NeverUploadedText()
{
    return QStringLiteral("Данные в эти весы еще не выгружались");
}

QString UnreliableText()
{
    return QStringLiteral("Копия последней выгрузки не сохранена, изменения неизвестны до "
                          "следующей выгрузки");
}

QString NoChangesText()
{
    return QStringLiteral("Изменений нет");
}

QString PriceText(quint32 price)
{
    // Hundredths as two zero-padded digits: 31805 gives "318,05", 7 gives "0,07".
    return QStringLiteral("%1,%2").arg(price / 100).arg(price % 100, 2, 10, QLatin1Char('0'));
}

QStringList Lines(const ScaleChanges &changes)
{
    QStringList lines{Heading(changes.target)};
    const QString indent = QStringLiteral("    ");
    // The states are checked in the order error, unreliable, never uploaded, no changes; each of
    // them ends the list with one line under the heading.
    if (!changes.error.isEmpty())
        return lines << indent + QStringLiteral("Ошибка чтения копии выгрузки: ") + changes.error;
    if (changes.unreliable)
        return lines << indent + UnreliableText();
    if (!changes.uploaded)
        return lines << indent + NeverUploadedText();
    if (!changes.Any())
        return lines << indent + NoChangesText();
    // An added good shows its price only when its record carries one.
    for (const DecodedGood &good : changes.added) {
        QString line = indent + QStringLiteral("Добавлен товар ") + GoodText(good);
        if (good.price)
            line += QStringLiteral(", цена ") + PriceText(*good.price);
        lines << line;
    }
    for (const ScaleChanges::ChangedGood &good : changes.changed) {
        QStringList parts;
        // Each changed part becomes one "before → after" text, joined by "; " on a single line
        // headed by the old key and name.
        for (ScaleChanges::Field field : good.fields)
            parts << FieldChange(field, good.before, good.after);
        lines << indent + QStringLiteral("Изменен товар ") + GoodText(good.before)
                     + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    }
    for (const DecodedGood &good : changes.removed)
        lines << indent + QStringLiteral("Удален товар ") + GoodText(good);
    if (changes.keysChanged)
        lines << indent + QStringLiteral("Изменены кнопки быстрого вызова");
    if (changes.optionsChanged)
        lines << indent + QStringLiteral("Изменены режим работы, опции или блокировка кнопок");
    if (changes.templatesChanged)
        lines << indent + QStringLiteral("Изменены шаблоны этикеток");
    return lines;
}

} // namespace ChangeReport
