#pragma once

#include "labels/LabelValueSources.h"

struct TemplateRow;

// What a text element of a label shows.
struct FieldText
{
    bool draw = false; // false: the element draws nothing
    QString text;
    bool placeholder = false; // the field's short name, from the sheets' colour copy
    bool wrap = false;
    int alignment = 0;
};

// The value codes drawn as text: 1, 2, 3, 4, 5, 8, 9, 10, 12 and 77.
bool IsTextField(int valueCode);

// The text of element `row` (a text field) for the value sources.
FieldText TextFieldValue(const TemplateRow &row, const LabelValueSources &sources);
