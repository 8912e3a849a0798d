/*
 * Decodes the editor's label formats bytes into records, splits them into templates wherever
 * FormatNumber changes, and judges whether the first ten templates survived a stop. Read fills the
 * records and the stop fields, and FirstTemplatesComplete relies on both.
 */
#include "labels/editor/EditorLabelFormats.h"

bool IsImportableRecord(const LabelFormatRecord &record)
{
    return record.formatNumber <= kMaxFormatNumber && record.printDirection <= kMaxPrintDirection
           && record.x <= kMaxLabelX;
}

EditorLabelFormats EditorLabelFormats::Read(const QByteArray &bytes)
{
    EditorLabelFormats formats;
    int offset = 0;
    while (offset < bytes.size() && formats.records.size() < kMaxRecords) {
        LabelFormatRecord record;
        int consumed = 0;
        const int left = int(bytes.size()) - offset;
        const auto result =
            LabelFormatRecord::Decode(bytes.constData() + offset, left, record, consumed);
        if (result != LabelFormatRecord::DecodeResult::Ok || !IsImportableRecord(record)) {
            formats.stoppedEarly = true;
            // With at least 8 bytes left, bytes 6 and 7 of the stopping record are read as its
            // 16-bit little-endian FormatNumber, even though the record failed to decode or to
            // pass the limits.
            if (left >= 8) {
                const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData() + offset);
                formats.stopFormatKnown = true;
                formats.stopFormatNumber = uint16_t(p[6] | p[7] << 8);
            }
            break;
        }
        formats.records.append(record);
        offset += consumed;
    }
    return formats;
}

QList<int> EditorLabelFormats::TemplateStarts() const
{
    QList<int> starts;
    // Example: FormatNumbers 4, 4, 5, 5, 5, 9 give starts 0, 2 and 5.
    for (int i = 0; i < records.size(); ++i)
        if (i == 0 || records.at(i).formatNumber != records.at(i - 1).formatNumber)
            starts.append(i);
    return starts;
}

bool EditorLabelFormats::FirstTemplatesComplete() const
{
    if (!stoppedEarly)
        return true;
    const int templates = int(TemplateStarts().size());
    // More than ten starts means an eleventh template began, so the tenth is whole; fewer than ten
    // always counts as incomplete.
    if (templates != kTemplateCount)
        return templates > kTemplateCount;
    // The stop may sit inside the tenth template unless it visibly starts another.
    return stopFormatKnown && stopFormatNumber != records.last().formatNumber;
}

QStringList EditorTemplateNames()
{
    QStringList names;
    for (int i = 1; i <= 5; ++i)
        names.append(QStringLiteral("Основная этикетка %1").arg(i));
    for (int i = 1; i <= 5; ++i)
        names.append(QStringLiteral("Итоговая этикетка %1").arg(i));
    return names;
}
