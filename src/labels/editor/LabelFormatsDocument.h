#pragma once

#include "labels/LabelFormatRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The label editor's "LabelFormats.dat" as the editor works on it: templates
// of records, edits checked against the limits of the record and of the
// read-back, saving that leaves untouched records byte for byte.
//
// Elements are addressed by template index and element index; element 0 is
// the template's header row, which no edit may change.
class LabelFormatsDocument
{
public:
    static constexpr int kLabelWidthMm = 54;
    static constexpr int kFixedTextCode = 77;

    // Every editable number of an element.
    enum class Field { X, Y, Width, Height, Scale, PrintDirection };

    // False, with a message, when the file is missing, empty or damaged.
    bool Load(const QString &path, QString &error);
    // Writes by temporary file and rename: a failure leaves the old file.
    bool Save(const QString &path, QString &error);

    int TemplateCount() const { return int(m_templates.size()); }
    QString TemplateName(int t) const;
    int TemplateFormatNumber(int t) const;
    // The template with that FormatNumber, or 0 when none has it.
    int TemplateIndexOf(int formatNumber) const;
    int ElementCount(int t) const { return int(m_templates.at(t).size()); }
    const LabelFormatRecord &Element(int t, int e) const { return m_templates.at(t).at(e).record; }
    QString ElementText(int t, int e) const;
    bool Modified() const { return m_modified; }

    // The label height the elements must stay inside (the editor's "-H").
    void SetLabelHeight(int mm) { m_labelHeight = mm; }
    int LabelHeight() const { return m_labelHeight; }

    // Each edit returns false with a Russian message and changes nothing when
    // it would break a limit.
    bool SetField(int t, int e, Field field, int value, QString &error);
    bool SetGeometry(int t, int e, int x, int y, int width, int height, QString &error);
    bool SetText(int t, int e, const QString &text, QString &error);
    // Appends an element of the given kind at the lower left; returns its index or -1.
    int AddElement(int t, int valueCode, QString &error);
    bool DeleteElement(int t, int e, QString &error);

    QByteArray Bytes() const;

private:
    struct Entry
    {
        LabelFormatRecord record;
        QByteArray original; // the bytes read; empty once edited
    };

    bool CheckEditable(int t, int e, QString &error) const;
    bool CheckLimits(const LabelFormatRecord &record, QString &error) const;
    bool Replace(int t, int e, const LabelFormatRecord &record, QString &error);

    QList<QList<Entry>> m_templates;
    int m_labelHeight = 40;
    bool m_modified = false;
};
