#pragma once

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>

#include <optional>

// A good as the label fields read it: a row of Goods or SampleGoods, every
// column as text (NULL is empty).
struct GoodValues
{
    QString code;
    QString plu;
    QString name;
    QString ingredients;
    QString price;
    QString shelfLife;
    QString nameAlignment; // NameTextAlignmentID
};

// The goods panel's boxes while it is shown.
struct PanelValues
{
    QString plu;
    QString price;
    QString shelfLife;
    QString name;        // lines joined by "|"
    QString ingredients; // lines joined by "|"
    bool centred = false;
};

// Everything a label drawing reads besides its template rows, taken at one
// moment: the window (or the command line) fills it, so the drawing itself
// never looks at widgets, tables or the wall clock.
struct LabelValueSources
{
    bool labelsPage = false;               // the labels page is the active page
    bool sampleChecked = false;            // "Тестовый товар" ticked
    std::optional<PanelValues> panel;      // the goods panel, while shown
    std::optional<GoodValues> currentGood; // absent when the catalogue is empty
    std::optional<GoodValues> sampleGood;  // the first SampleGoods row
    QHash<int, QString> shortNames;        // Fields.ShortName by ValueCode
    QDateTime now;
    QLocale locale;
};
