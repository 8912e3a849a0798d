#include "goods/GoodsExportTexts.h"

#include <QDir>

namespace GoodsExportTexts {

QString ExcelCaption()
{
    return QStringLiteral("Ошибка экспорта данных в Excel");
}

QString WordCaption()
{
    return QStringLiteral("Ошибка экспорта данных в Word");
}

QString LabelProofsCaption()
{
    return QStringLiteral("Ошибка экспорта образцов этикеток");
}

QString WriteFailed(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось записать файл \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString NoProgramToOpen(const QString &path)
{
    return QStringLiteral("Файл \"%1\" записан, но на этом компьютере нет программы, "
                          "которая открывает такие файлы.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace GoodsExportTexts
