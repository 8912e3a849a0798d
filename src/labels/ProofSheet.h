#pragma once

#include "labels/LabelValueSources.h"
#include "labels/ProofGoods.h"

#include <QHash>
#include <QString>

class LabelRenderer;

// The sheet's geometry in mm: A4 portrait, labels 54 mm wide in three
// columns, each with its PLU in a caption strip underneath.
namespace ProofLayout {
constexpr int kPageWidthMm = 210;
constexpr int kPageHeightMm = 297;
constexpr int kMarginMm = 10;
constexpr int kColumnGapMm = 6;
constexpr int kCaptionMm = 5;
constexpr int kRowGapMm = 4;
constexpr int kColumns = 3;
} // namespace ProofLayout

struct ProofSheetResult
{
    int labels = 0;       // goods drawn
    int pages = 0;        // pages written
    int withoutLabel = 0; // goods passed over: no main template
};

// Draws every good of `goods` with its main template through `renderer` at
// true size (8 dots per mm) and writes the sheet as a PDF to `path`. Each
// label is placed on the page as soon as it is drawn and then dropped, so
// the memory needed does not grow with the number of goods. The file is
// written whole or not at all (a temporary file beside it is renamed at the
// end). `base` gives the time, the locale and the fields' short names; the
// current good is each good in turn. False with the reason (the system's
// message for a file error, "no labels" when no good has a main label).
bool WriteProofSheet(ProofGoodsSource &goods, const QHash<qint64, ProofTemplate> &templates,
                     const LabelValueSources &base, LabelRenderer &renderer, const QString &path,
                     ProofSheetResult *result, QString *error);
