#pragma once

#include <QString>

#include <cstdint>

class UnifontGlyphs;

// Writes the ten sheets of one language into folder (created when missing).
bool WriteFontSheets(const UnifontGlyphs &glyphs, uint32_t lcid, const QString &folder,
                     QString *error);
