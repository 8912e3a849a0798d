#pragma once

#include <QValidator>

// An advertising line box: "|" separates the lines of the stored value, so it
// is dropped from whatever is typed or pasted; everything else passes.
class AdvertisingLineValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
