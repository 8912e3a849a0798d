#pragma once

#include <QString>
#include <QStringList>

class LabelFormatsDocument;

// A list of edits in text, one a line, applied to a document the way the
// editor's window applies them. Element numbers count within the current
// template, the header row being 0.
//   template <FormatNumber>        make that template current
//   move <element> <x> <y>
//   resize <element> <width> <height>
//   set <element> <X|Y|Width|Height|Scale|PrintDirection> <value>
//   text <element> <text>          the rest of the line; "|" separates lines
//   add <ValueCode>
//   delete <element>
// Empty lines and lines starting with "#" are skipped. Stops at the first
// edit that fails, with a message naming its line.
bool ApplyLabelFormatsEdits(LabelFormatsDocument &document, int &currentTemplate,
                            const QStringList &lines, QString &error);
