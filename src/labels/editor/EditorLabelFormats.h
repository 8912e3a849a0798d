#pragma once

#include "labels/LabelFormatRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// The label editor's "LabelFormats.dat" read into records: at most 10,000,
// stopping at the end or at the first record that is cut short or invalid.
struct EditorLabelFormats
{
    static constexpr int kMaxRecords = 10000;
    static constexpr int kTemplateCount = 10; // five main, then five total templates

    QList<LabelFormatRecord> records; // the valid records before the stop
    bool stoppedEarly = false;        // a cut or invalid record ended the reading
    bool stopFormatKnown = false;     // the stopping record's FormatNumber could be read
    uint16_t stopFormatNumber = 0;

    static EditorLabelFormats Read(const QByteArray &bytes);

    // Index of the first record of each template: a template starts wherever
    // FormatNumber differs from the previous record's.
    QList<int> TemplateStarts() const;
    // False when the reading stopped before the tenth template was complete.
    bool FirstTemplatesComplete() const;
};

// The limits a record must keep for the import (and the editor's edits).
bool IsImportableRecord(const LabelFormatRecord &record);
constexpr int kMaxFormatNumber = 999;
constexpr int kMaxPrintDirection = 3;
constexpr int kMaxLabelX = 54;

// The ten template names in their required order, as text.
QStringList EditorTemplateNames();
