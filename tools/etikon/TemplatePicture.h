#pragma once

#include "app/ScaleLanguage.h"
#include "labels/LabelRenderer.h"
#include "labels/LabelValueSources.h"

#include <QImage>
#include <QString>

class LabelFormatsDocument;

// A template of the editor's file drawn by the program's own label drawing,
// at 8 dots per mm, its fields shown by their short names as the labels page
// shows them without a test good.
class TemplatePicture
{
public:
    // languageFolder holds the font sheets of the scales' language lcid.
    TemplatePicture(const QString &languageFolder, uint32_t lcid);

    // White, with the reason in error, when a font sheet cannot be read.
    QImage Draw(const LabelFormatsDocument &document, int t, QString *error);

private:
    ScaleCharTable m_charTable;
    LabelRenderer m_renderer;
    LabelValueSources m_sources;
};

// The font-sheet folder of a language for a program in programFolder: beside
// the window program (one level up), or where it is installed.
QString EtikonLanguageFolder(const QString &programFolder, const QString &lcid);
