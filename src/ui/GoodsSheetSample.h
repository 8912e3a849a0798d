#pragma once

#include <QWidget>

// A drawn sample of a goods spreadsheet: the seven titled columns and a few
// goods, as the import expects them.
class GoodsSheetSample : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsSheetSample(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The narrowest width of each column that shows its title and cells whole
    // (titles may wrap between words).
    QVector<int> NarrowestColumns() const;
    int TitleRowHeight(const QVector<int> &widths) const;
};
