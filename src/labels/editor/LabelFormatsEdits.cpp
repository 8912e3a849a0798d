/*
 * Parses text edit commands one line at a time and calls the matching LabelFormatsDocument edit,
 * so each command gets the document's own checks and messages. currentTemplate carries the
 * template chosen by a "template" line from line to line and from call to call; the other commands
 * use it as it stands. Processing stops at the first line that fails, and the edits from earlier
 * lines stay applied.
 */
#include "labels/editor/LabelFormatsEdits.h"

#include "labels/editor/LabelFormatsDocument.h"

#include <QRegularExpression>

namespace {

bool Number(const QString &text, int &value)
{
    bool ok = false;
    // value takes whatever toInt returns even when ok is false, so callers must go by the return
    // value.
    value = text.toInt(&ok);
    return ok;
}

bool FieldNamed(const QString &name, LabelFormatsDocument::Field &field)
{
    using Field = LabelFormatsDocument::Field;
    // Names are compared case-sensitively, so "x" is not a field.
    static const QList<QPair<QString, Field>> fields = {
        {QStringLiteral("X"), Field::X},
        {QStringLiteral("Y"), Field::Y},
        {QStringLiteral("Width"), Field::Width},
        {QStringLiteral("Height"), Field::Height},
        {QStringLiteral("Scale"), Field::Scale},
        {QStringLiteral("PrintDirection"), Field::PrintDirection}};
    for (const auto &entry : fields)
        if (entry.first == name) {
            field = entry.second;
            return true;
        }
    return false;
}

bool ApplyLine(LabelFormatsDocument &document, int &current, const QString &line, QString &error)
{
    // Only spaces separate words. Callers pass only lines with some non-blank character, so words
    // has at least one entry and first() is valid.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString &verb = words.first();
    int numbers[3] = {0, 0, 0};
    // The line must have exactly first + count words, which are parsed into numbers[0..count-1].
    // For example, "move 2 5" has three words where four are needed, so it is malformed.
    const auto numbersFrom = [&](int first, int count) {
        if (words.size() != first + count)
            return false;
        for (int i = 0; i < count; ++i)
            if (!Number(words.at(first + i), numbers[i]))
                return false;
        return true;
    };
    const auto malformed = [&] {
        error = QStringLiteral("Неверная команда");
        return false;
    };

    if (verb == QLatin1String("template")) {
        if (!numbersFrom(1, 1))
            return malformed();
        // This matches the FormatNumber, not the index, so "template 12" selects whichever
        // template has number 12. Unlike TemplateIndexOf, an unknown number is an error here.
        for (int t = 0; t < document.TemplateCount(); ++t)
            if (document.TemplateFormatNumber(t) == numbers[0]) {
                current = t;
                return true;
            }
        error = QStringLiteral("Нет шаблона с номером %1").arg(numbers[0]);
        return false;
    }
    if (verb == QLatin1String("move")) {
        if (!numbersFrom(1, 3))
            return malformed();
        // An element that does not exist: the document's own check says so.
        if (numbers[0] < 0 || numbers[0] >= document.ElementCount(current))
            return document.SetGeometry(current, numbers[0], 0, 0, 0, 0, error);
        // Width and height are kept, and only x and y change.
        const LabelFormatRecord &moved = document.Element(current, numbers[0]);
        return document.SetGeometry(current, numbers[0], numbers[1], numbers[2], moved.width,
                                    moved.height, error);
    }
    if (verb == QLatin1String("resize")) {
        if (!numbersFrom(1, 3))
            return malformed();
        if (numbers[0] < 0 || numbers[0] >= document.ElementCount(current))
            return document.SetGeometry(current, numbers[0], 0, 0, 0, 0, error);
        const LabelFormatRecord &resized = document.Element(current, numbers[0]);
        // x and y are kept, and only width and height change.
        return document.SetGeometry(current, numbers[0], resized.x, resized.y, numbers[1],
                                    numbers[2], error);
    }
    if (verb == QLatin1String("set")) {
        LabelFormatsDocument::Field field;
        // This line is parsed by hand because its third word is a field name, not a number.
        if (words.size() != 4 || !Number(words.at(1), numbers[0]) || !FieldNamed(words.at(2), field)
            || !Number(words.at(3), numbers[1]))
            return malformed();
        return document.SetField(current, numbers[0], field, numbers[1], error);
    }
    if (verb == QLatin1String("text")) {
        // The text is taken from the raw line so its spaces survive. Only the single space after
        // the number separates it from the text: "text 3  Hi" gives the text " Hi".
        static const QRegularExpression form(QStringLiteral("^\\s*text\\s+(\\d+) (.*)$"));
        const QRegularExpressionMatch match = form.match(line);
        if (!match.hasMatch())
            return malformed();
        return document.SetText(current, match.captured(1).toInt(), match.captured(2), error);
    }
    if (verb == QLatin1String("add")) {
        if (!numbersFrom(1, 1))
            return malformed();
        // AddElement returns an index or -1, and only success matters here.
        return document.AddElement(current, numbers[0], error) >= 0;
    }
    if (verb == QLatin1String("delete")) {
        if (!numbersFrom(1, 1))
            return malformed();
        return document.DeleteElement(current, numbers[0], error);
    }
    // An unknown verb is reported like a malformed line.
    return malformed();
}

} // namespace

bool ApplyLabelFormatsEdits(LabelFormatsDocument &document, int &currentTemplate,
                            const QStringList &lines, QString &error)
{
    // currentTemplate is not reset, so a list without a "template" line edits the template the
    // caller passed in.
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        QString reason;
        if (!ApplyLine(document, currentTemplate, line, reason)) {
            // Lines are counted from 1, and skipped blank and comment lines are counted too, so
            // the number matches the line in the text.
            error = QStringLiteral("Строка %1: %2").arg(i + 1).arg(reason);
            return false;
        }
    }
    return true;
}
