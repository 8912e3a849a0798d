#pragma once

#include "upload/UploadTarget.h"

#include <QMap>
#include <QString>

// Where an upload stands, for a progress bar: the whole run is its parts (13
// or 76 per scale), each part split into UnitsPerPart so that a long file
// transfer moves the bar block by block instead of once at its end.
class UploadProgress
{
public:
    static constexpr int UnitsPerPart = 100;

    explicit UploadProgress(int parts) : m_parts(parts) {}

    // scale tells apart the parts under way when several scales are served
    // at once (their connections); one scale at a time needs none.
    void ScaleStarted(const UploadTarget &target);
    void BlocksSent(int sent, int count,
                    const QString &scale = QString()); // within the part under way
    void StepDone(const QString &scale = QString());   // that part has ended

    int Parts() const { return m_parts; }
    int PartsDone() const { return m_done; }
    int Maximum() const { return m_parts * UnitsPerPart; }
    int Value() const;
    int Percent() const;
    // "Name (connection)" of the scale being served; empty before the first.
    const QString &ScaleLabel() const { return m_scale; }

    // The status line of the window: the scale served and how far the run is.
    static QString StatusText(const UploadProgress &progress);

private:
    int m_parts;
    int m_done = 0;
    QMap<QString, int> m_partUnits; // of the parts under way
    QString m_scale;
};
