/*
 * Turns step and block reports into one bar value. Every finished part is worth UnitsPerPart, and
 * each part under way adds its block share, kept per scale key until StepDone drops it.
 */
#include "upload/UploadProgress.h"

#include <algorithm>

void UploadProgress::ScaleStarted(const UploadTarget &target)
{
    m_scale = QStringLiteral("%1 (%2)").arg(target.name, target.connection);
}

void UploadProgress::BlocksSent(int sent, int count, const QString &scale)
{
    // A report without a block count is ignored, which also keeps the division below away from
    // zero. For example, 3 of 4 blocks gives 75 units, while 4 of 4 is held at 99.
    if (count <= 0)
        return;
    // Short of the whole part: the part ends with its step, not its last block.
    m_partUnits.insert(scale,
                       std::clamp(int(qint64(sent) * UnitsPerPart / count), 0, UnitsPerPart - 1));
}

void UploadProgress::StepDone(const QString &scale)
{
    ++m_done;
    m_partUnits.remove(scale);
}

int UploadProgress::Value() const
{
    int units = m_done * UnitsPerPart;
    for (int part : m_partUnits)
        units += part;
    return std::min(Maximum(), units);
}

int UploadProgress::Percent() const
{
    // With zero parts the run counts as complete, at 100%.
    return Maximum() > 0 ? int(qint64(Value()) * 100 / Maximum()) : 100;
}

QString UploadProgress::StatusText(const UploadProgress &progress)
{
    return QStringLiteral("Выгрузка в весы %1: %2%")
        .arg(progress.ScaleLabel())
        .arg(progress.Percent());
}
