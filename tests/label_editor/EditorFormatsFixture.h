#pragma once

#include "labels/AnsiCodePage.h"
#include "labels/LabelFormatRecord.h"
#include "labels/editor/EditorLabelFormats.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A label editor file of `count` templates named as the editor must keep
// them (main 1..5, total 1..5, then main names again), FormatNumber 4, 5, ...,
// each a header and two elements.
struct EditorFormatsFixture
{
    QList<LabelFormatRecord> records;

    static EditorFormatsFixture Templates(int count)
    {
        EditorFormatsFixture fixture;
        const QStringList names = EditorTemplateNames();
        const AnsiCodePage codePage = AnsiCodePage::Windows1251();
        for (int t = 0; t < count; ++t) {
            LabelFormatRecord header;
            header.formatNumber = uint16_t(4 + t);
            header.value = codePage.Encode(names.at(t % names.size()));
            fixture.records.append(header);
            for (int e = 0; e < 2; ++e) {
                LabelFormatRecord element;
                element.formatNumber = header.formatNumber;
                element.valueCode = uint8_t(5 + e);
                element.printDirection = uint8_t(e);
                element.x = uint8_t(2 + t);
                element.y = uint16_t(5 + 10 * e);
                element.height = 3;
                element.width = 20;
                element.scale = 1;
                element.value = "A";
                fixture.records.append(element);
            }
        }
        for (int i = 0; i < fixture.records.size(); ++i)
            fixture.records[i].number = uint32_t(i + 1);
        return fixture;
    }

    // Index of the first record of template t (3 records a template).
    static int FirstOf(int t) { return 3 * t; }

    QByteArray Bytes() const
    {
        QByteArray bytes;
        for (const LabelFormatRecord &record : records)
            record.AppendTo(bytes);
        return bytes;
    }
    // Offset of record i in Bytes().
    int OffsetOf(int i) const
    {
        int offset = 0;
        for (int r = 0; r < i; ++r)
            offset += records.at(r).EncodedSize();
        return offset;
    }
};
