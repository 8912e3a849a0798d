#pragma once

#include "app/ScaleLanguage.h"
#include "labels/LabelRenderer.h"

#include <QCommandLineOption>
#include <QDateTime>
#include <QList>

#include <cstdint>

class ProjectConnection;
class QCommandLineParser;
class QTextStream;

// --lcid HEX and --time T, shared by the commands that draw labels.
struct LabelDrawingChoice
{
    uint32_t lcid = 0x419;
    QDateTime time; // invalid: now
};

QList<QCommandLineOption> LabelDrawingOptions();
bool ReadLabelDrawingOptions(const QCommandLineParser &parser, LabelDrawingChoice *choice,
                             QString *error);

// The renderer of the chosen language's installed font sheets, and the
// moment the dates on the labels show.
class LabelDrawingSetup
{
public:
    explicit LabelDrawingSetup(const LabelDrawingChoice &choice);
    LabelDrawingSetup(const LabelDrawingSetup &) = delete;
    LabelDrawingSetup &operator=(const LabelDrawingSetup &) = delete;

    LabelRenderer &Renderer() { return m_renderer; }
    const ScaleCharTable &CharTable() const { return m_charTable; }
    // now and locale filled in; the rest is the command's.
    LabelValueSources BaseSources() const;

private:
    ScaleCharTable m_charTable;
    LabelRenderer m_renderer;
    QDateTime m_now;
};

// Opens the project of a label command; on failure says so as
// "lumora-cli COMMAND: cannot read project ..." on err.
bool OpenLabelProject(ProjectConnection &connection, const QString &command, const QString &path,
                      QTextStream &err);
