/*
 * Load reads the file through EditorLabelFormats and groups adjacent records that share a
 * formatNumber into templates, keeping each record's raw bytes beside it. Edits pass CheckEditable
 * and CheckLimits and then Replace, which drops the raw bytes so that Bytes() encodes that record
 * from its fields. Untouched records are copied as read, with only their first four bytes
 * rewritten to the running record number. Texts are decoded and encoded with Windows-1251, and
 * m_modified is set by each successful edit and cleared by Load and Save.
 */
#include "labels/editor/LabelFormatsDocument.h"

#include "labels/AnsiCodePage.h"
#include "labels/editor/EditorLabelFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const AnsiCodePage &HostCodePage()
{
    // Built once on first use and then shared by every decode and encode.
    static const AnsiCodePage codePage = AnsiCodePage::Windows1251();
    return codePage;
}

// Sets the message and returns false, so each check can fail in a single statement.
bool Fail(QString &error, const QString &text)
{
    error = text;
    return false;
}

} // namespace

bool LabelFormatsDocument::Load(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("Невозможно открыть файл ") + path);
    const QByteArray bytes = file.readAll();
    const EditorLabelFormats formats = EditorLabelFormats::Read(bytes);
    // An empty record list or a read that stopped early counts as damage; this happens before
    // m_templates is touched.
    if (formats.records.isEmpty() || formats.stoppedEarly)
        return Fail(error, QStringLiteral("Файл шаблонов повреждён: ") + path);

    // Cleared only after the read succeeded, so a failed Load leaves the previous document in
    // place.
    m_templates.clear();
    int offset = 0;
    for (int i = 0; i < formats.records.size(); ++i) {
        const LabelFormatRecord &record = formats.records.at(i);
        // A new template starts whenever formatNumber differs from the previous record's. Records
        // with the same number that are not adjacent therefore land in separate templates: numbers
        // 5, 5, 7, 5 give three templates.
        if (i == 0 || record.formatNumber != formats.records.at(i - 1).formatNumber)
            m_templates.append(QList<Entry>());
        // offset advances by each record's EncodedSize, so original holds the bytes that record
        // was read from. This relies on EncodedSize matching what Read consumed.
        m_templates.last().append(Entry{record, bytes.mid(offset, record.EncodedSize())});
        offset += record.EncodedSize();
    }
    m_modified = false;
    return true;
}

QByteArray LabelFormatsDocument::Bytes() const
{
    QByteArray bytes;
    // number counts records across all templates starting at 1, so adding or deleting an element
    // renumbers every record after it.
    uint32_t number = 0;
    for (const QList<Entry> &entries : m_templates) {
        for (const Entry &entry : entries) {
            ++number;
            if (entry.original.isEmpty()) {
                LabelFormatRecord record = entry.record;
                record.number = number;
                record.AppendTo(bytes);
            } else {
                const int at = int(bytes.size());
                bytes.append(entry.original);
                // Writes number little-endian over the first four copied bytes and leaves the rest
                // of the record byte for byte. For example, number 258 becomes 02 01 00 00.
                for (int b = 0; b < 4; ++b)
                    bytes[at + b] = char(number >> (8 * b));
            }
        }
    }
    return bytes;
}

bool LabelFormatsDocument::Save(const QString &path, QString &error)
{
    const QByteArray bytes = Bytes();
    QSaveFile file(path);
    // A failed open, a short write or a failed commit all report file.errorString(). QSaveFile
    // replaces the old file only when commit succeeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, QStringLiteral("Невозможно сохранить файл ") + path
                               + QStringLiteral(": ") + file.errorString());
    m_modified = false;
    return true;
}

QString LabelFormatsDocument::TemplateName(int t) const
{
    // The name is the decoded value of the first element whose valueCode is 0. When there is none,
    // the FormatNumber is used as text.
    for (const Entry &entry : m_templates.at(t))
        if (entry.record.valueCode == 0)
            return HostCodePage().Decode(entry.record.value);
    return QString::number(TemplateFormatNumber(t));
}

int LabelFormatsDocument::TemplateFormatNumber(int t) const
{
    // All records of a template share one formatNumber, so the first element's number stands for
    // the whole template.
    return m_templates.at(t).first().record.formatNumber;
}

int LabelFormatsDocument::TemplateIndexOf(int formatNumber) const
{
    for (int t = 0; t < m_templates.size(); ++t)
        if (TemplateFormatNumber(t) == formatNumber)
            return t;
    // Because 0 is returned when nothing matches, an unknown number cannot be told apart from the
    // first template.
    return 0;
}

QString LabelFormatsDocument::ElementText(int t, int e) const
{
    return HostCodePage().Decode(Element(t, e).value);
}

bool LabelFormatsDocument::CheckEditable(int t, int e, QString &error) const
{
    if (t < 0 || t >= m_templates.size())
        return Fail(error, QStringLiteral("Нет шаблона с номером %1").arg(t + 1));
    if (e < 0 || e >= m_templates.at(t).size())
        return Fail(error, QStringLiteral("Нет элемента с номером %1").arg(e));
    // Any element whose valueCode is 0 is treated as a header and refused, whatever its position.
    if (m_templates.at(t).at(e).record.valueCode == 0)
        return Fail(error, QStringLiteral("Заголовок шаблона не изменяется"));
    return true;
}

bool LabelFormatsDocument::CheckLimits(const LabelFormatRecord &record, QString &error) const
{
    // The uint8_t fields are promoted to int, so the sum cannot wrap. For example, x 50 with width
    // 10 gives 60, which is over 54 and fails.
    if (record.x > kMaxLabelX || record.x + record.width > kLabelWidthMm)
        return Fail(
            error, QStringLiteral("Элемент выходит за ширину этикетки (%1 мм)").arg(kLabelWidthMm));
    // The limit is m_labelHeight, 40 unless SetLabelHeight changed it: y 35 with height 6 gives 41
    // and fails.
    if (record.y + record.height > m_labelHeight)
        return Fail(
            error, QStringLiteral("Элемент выходит за высоту этикетки (%1 мм)").arg(m_labelHeight));
    if (record.printDirection > kMaxPrintDirection)
        return Fail(error,
                    QStringLiteral("Направление печати: от 0 до %1").arg(kMaxPrintDirection));
    if (!record.Encodable())
        return Fail(error, QStringLiteral("Текст элемента слишком длинный"));
    return true;
}

bool LabelFormatsDocument::Replace(int t, int e, const LabelFormatRecord &record, QString &error)
{
    if (!CheckLimits(record, error))
        return false;
    // Replace does not check the indexes itself; every caller has already passed CheckEditable.
    Entry &entry = m_templates[t][e];
    entry.record = record;
    // An empty original makes Bytes() encode this record from its fields through AppendTo instead
    // of copying the file bytes.
    entry.original.clear();
    m_modified = true;
    return true;
}

bool LabelFormatsDocument::SetField(int t, int e, Field field, int value, QString &error)
{
    if (!CheckEditable(t, e, error))
        return false;
    LabelFormatRecord record = Element(t, e);
    // Y and Scale are 16-bit fields and the rest are 8-bit. A value of 300 for X is refused here,
    // before the cast could wrap it to 44.
    const int limit = field == Field::Y || field == Field::Scale ? 0xFFFF : 0xFF;
    if (value < 0 || value > limit)
        return Fail(error, QStringLiteral("Значение вне допустимых пределов: %1").arg(value));
    switch (field) {
    case Field::X:
        record.x = uint8_t(value);
        break;
    case Field::Y:
        record.y = uint16_t(value);
        break;
    case Field::Width:
        record.width = uint8_t(value);
        break;
    case Field::Height:
        record.height = uint8_t(value);
        break;
    case Field::Scale:
        record.scale = uint16_t(value);
        break;
    case Field::PrintDirection:
        record.printDirection = uint8_t(value);
        break;
    }
    return Replace(t, e, record, error);
}

bool LabelFormatsDocument::SetGeometry(int t, int e, int x, int y, int width, int height,
                                       QString &error)
{
    if (!CheckEditable(t, e, error))
        return false;
    // The ranges are checked before the casts so that no value wraps; the label limits follow in
    // Replace.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x > 0xFF || width > 0xFF || height > 0xFF
        || y > 0xFFFF)
        return Fail(error, QStringLiteral("Значение вне допустимых пределов"));
    LabelFormatRecord record = Element(t, e);
    record.x = uint8_t(x);
    record.y = uint16_t(y);
    record.width = uint8_t(width);
    record.height = uint8_t(height);
    return Replace(t, e, record, error);
}

bool LabelFormatsDocument::SetText(int t, int e, const QString &text, QString &error)
{
    if (!CheckEditable(t, e, error))
        return false;
    // Only a fixed-text element (code 77) has text that can be edited.
    if (Element(t, e).valueCode != kFixedTextCode)
        return Fail(error, QStringLiteral("Текст задаётся только у элемента «Текст»"));
    const QByteArray bytes = HostCodePage().Encode(text);
    // A text that does not come back unchanged after encode and decode holds characters the code
    // page cannot store, so it is refused.
    if (HostCodePage().Decode(bytes) != text)
        return Fail(error,
                    QStringLiteral("Текст содержит символы, которых нет в кодовой странице"));
    LabelFormatRecord record = Element(t, e);
    record.value = bytes;
    return Replace(t, e, record, error);
}

int LabelFormatsDocument::AddElement(int t, int valueCode, QString &error)
{
    if (t < 0 || t >= m_templates.size()) {
        Fail(error, QStringLiteral("Нет шаблона с номером %1").arg(t + 1));
        return -1;
    }
    if (valueCode <= 0 || valueCode > 0xFF) {
        Fail(error, QStringLiteral("Неизвестный вид элемента: %1").arg(valueCode));
        return -1;
    }
    // A new element is 10 by 3 at scale 1, and every other field keeps LabelFormatRecord's
    // defaults. A fixed-text element gets "Текст" so that its text is not empty.
    LabelFormatRecord record;
    record.formatNumber = uint16_t(TemplateFormatNumber(t));
    record.valueCode = uint8_t(valueCode);
    record.width = 10;
    record.height = 3;
    record.scale = 1;
    if (valueCode == kFixedTextCode)
        record.value = HostCodePage().Encode(QStringLiteral("Текст"));
    // The new element still goes through CheckLimits, so nothing is appended when it would not fit
    // the label.
    if (!CheckLimits(record, error))
        return -1;
    // An empty original makes Bytes() encode the new record from its fields.
    m_templates[t].append(Entry{record, QByteArray()});
    m_modified = true;
    return int(m_templates.at(t).size()) - 1;
}

bool LabelFormatsDocument::DeleteElement(int t, int e, QString &error)
{
    if (!CheckEditable(t, e, error))
        return false;
    // Later elements move down one index, and Bytes() renumbers all records that follow.
    m_templates[t].removeAt(e);
    m_modified = true;
    return true;
}
