#pragma once

#include "goods/SheetCellsBuilder.h"
#include "goods/SheetReadResult.h"

#include <QByteArray>
#include <QLocale>

// The sheet in what the .xls reader process writes (XlsReaderFrames.h), its
// cells turned into text here with `locale`, as the .xlsx reader does it. An
// output that is not a whole, well-formed answer is a damaged file. Fed as
// the output arrives, so that decoding keeps pace with the reader.
class XlsReaderOutputDecoder
{
public:
    explicit XlsReaderOutputDecoder(const QLocale &locale) : m_locale(locale) {}
    void Feed(const QByteArray &bytes);
    // At the end of the output.
    SheetReadResult Finish();

private:
    void TakeFrame(quint8 tag, const char *payload, int size);
    bool Terminated() const { return m_ended || !m_failure.Ok(); }

    QLocale m_locale;
    QByteArray m_pending; // the start of a frame still to come whole
    SheetCellsBuilder m_builder;
    quint32 m_sheetCount = 0;
    QString m_firstSheetName;
    bool m_workbookSeen = false;
    bool m_ended = false;
    SheetReadResult m_failure;     // what a failure frame said
    const char *m_fault = nullptr; // the first thing wrong with the output
};

SheetReadResult DecodeXlsReaderOutput(const QByteArray &output, const QLocale &locale);
