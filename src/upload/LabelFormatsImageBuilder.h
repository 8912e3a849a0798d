#pragma once

#include <QString>

#include <vector>

class AnsiCodePage;
class ImageBuffer;
struct LabelFormatRecord;
struct TemplateRow;

constexpr int kLabelFormatsBuilt = 0;
constexpr int kLabelFormatsImageFull = -1;

// Value codes with a meaning for the image.
constexpr int kLogoValueCode = 75;
constexpr int kEan13ValueCode = 121;

// Writes the barcode prefix into a barcode layout: a leading "P1"/"P2"
// token becomes "0" and the prefix's units/tens digit; layouts of 4
// characters or fewer are returned unchanged.
QString RewriteBarcodePattern(const QString &layout, int prefix);

// The element record of one template row (number, barcode rewrite, the
// logo's Width in the Scale field, Value in the host code page).
LabelFormatRecord MakeLabelFormatRecord(const TemplateRow &row, quint32 number,
                                        const AnsiCodePage &hostCodePage);

// Image 06: one record per row of the main templates, then of the total
// templates, numbered on from 1. Returns kLabelFormatsImageFull, with the
// image incomplete, when the next record would pass the image's capacity.
int BuildLabelFormatsImage(const std::vector<TemplateRow> &mainTemplates,
                           const std::vector<TemplateRow> &totalTemplates,
                           const AnsiCodePage &hostCodePage, ImageBuffer &image);
