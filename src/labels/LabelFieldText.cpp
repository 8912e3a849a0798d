/*
 * Decides what a text element shows. PageSource picks one source for the whole label, and
 * ChooseValue turns the element's value code into a value, a placeholder or nothing.
 * TextFieldValue then adds wrap and alignment from StyleOf and swaps a placeholder for the field's
 * short name.
 */
#include "labels/LabelFieldText.h"

#include "labels/LabelNumbers.h"
#include "labels/TemplateRow.h"

namespace {

enum class Source { Sample, Panel, Current, None };

enum Code {
    kCode = 1,
    kPlu = 2,
    kName = 3,
    kIngredients = 4,
    kNetWeight = 5,
    kPrice = 8,
    kCost = 9,
    kPackingDate = 10,
    kExpiryDate = 12,
    kText = 77
};

// On the labels page only a checked sample good counts, even when panel values exist; elsewhere
// panel values win over the current good.
Source PageSource(const LabelValueSources &sources)
{
    if (sources.labelsPage)
        return sources.sampleChecked && sources.sampleGood ? Source::Sample : Source::None;
    if (sources.panel)
        return Source::Panel;
    return sources.currentGood ? Source::Current : Source::None;
}

// Code and packing date never read the panel: they fall through to the good.
Source WithoutPanel(const LabelValueSources &sources, Source source)
{
    // So while a panel is present, code and packing date show the current good's value, or the
    // placeholder when there is none.
    if (source != Source::Panel)
        return source;
    return sources.currentGood ? Source::Current : Source::None;
}

QString DateText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd/MM/yy"));
}

// Cost of a stored price: its first "." or "," is its separator, and the cost's.
QString StoredCost(const QString &price, const QLocale &locale)
{
    return TwoDecimals(kSampleWeight * ReadPriceText(price, locale), SeparatorOf(price, locale));
}

int GoodNameAlignment(const QString &stored)
{
    bool ok = false;
    const int alignment = stored.trimmed().toInt(&ok);
    // Example: " 1 " gives 1, while "3" or "left" gives 0.
    return ok && alignment >= 0 && alignment <= 2 ? alignment : 0;
}

struct Choice
{
    enum Kind { Value, Placeholder, Nothing } kind = Nothing;
    QString text;
    int alignment = -1; // -1: the field's own
};

Choice Value(const QString &text, int alignment = -1)
{
    // An empty value draws nothing, never the placeholder.
    return text.isEmpty() ? Choice{} : Choice{Choice::Value, text, alignment};
}
Choice Placeholder(int alignment = 0)
{
    return Choice{Choice::Placeholder, QString(), alignment};
}
Choice Nothing()
{
    return Choice{};
}

Choice ChooseValue(int code, const TemplateRow &row, const LabelValueSources &s, Source source)
{
    // PageSource and WithoutPanel return Sample, Panel or Current only when that source is
    // present, so the chosen source's pointer is never null below.
    const GoodValues *sample = s.sampleGood ? &*s.sampleGood : nullptr;
    const GoodValues *good = s.currentGood ? &*s.currentGood : nullptr;
    const PanelValues *panel = s.panel ? &*s.panel : nullptr;
    switch (code) {
    case kCode:
        switch (WithoutPanel(s, source)) {
        case Source::Sample:
            return Value(sample->code);
        case Source::Current:
            return Value(good->code);
        default:
            return Placeholder();
        }
    case kPlu:
        switch (source) {
        case Source::Sample:
            return Value(sample->plu);
        case Source::Panel: {
            bool ok = false;
            // Example: " 42 " prints "42" and "abc" prints "0".
            const qint64 plu = panel->plu.trimmed().toLongLong(&ok);
            return Value(QString::number(ok ? plu : 0));
        }
        case Source::Current:
            return Value(good->plu.isEmpty() ? QStringLiteral("0") : good->plu);
        default:
            return Placeholder();
        }
    case kName:
        switch (source) {
        case Source::Sample:
            return Value(sample->name, 0);
        case Source::Panel:
            return panel->name.isEmpty() ? Placeholder(panel->centred ? 1 : 0)
                                         : Value(panel->name, panel->centred ? 1 : 0);
        case Source::Current:
            return Value(good->name, GoodNameAlignment(good->nameAlignment));
        default:
            return Placeholder();
        }
    case kIngredients:
        switch (source) {
        case Source::Sample:
            return Value(sample->ingredients);
        case Source::Panel:
            return panel->ingredients.isEmpty() ? Placeholder() : Value(panel->ingredients);
        case Source::Current:
            return Value(good->ingredients);
        default:
            return Placeholder();
        }
    case kNetWeight:
        // A panel with no price shows the weight placeholder whatever the source, on the labels
        // page too.
        if (panel && panel->price.isEmpty())
            return Placeholder();
        return source == Source::None ? Placeholder() : Value(SampleWeightText(s.locale));
    case kPrice:
        switch (source) {
        case Source::Sample:
            return Value(sample->price);
        case Source::Panel:
            return panel->price.isEmpty() ? Placeholder()
                                          : Value(TwoDecimals(ReadPriceText(panel->price, s.locale),
                                                              s.locale.decimalPoint().at(0)));
        case Source::Current:
            return Value(good->price.isEmpty() ? QStringLiteral("0") : good->price);
        default:
            return Placeholder();
        }
    case kCost:
        switch (source) {
        case Source::Sample:
            return sample->price.isEmpty() ? Placeholder()
                                           : Value(StoredCost(sample->price, s.locale));
        case Source::Panel:
            return panel->price.isEmpty()
                       ? Placeholder()
                       : Value(TwoDecimals(kSampleWeight * ReadPriceText(panel->price, s.locale),
                                           s.locale.decimalPoint().at(0)));
        case Source::Current:
            return good->price.isEmpty() ? Placeholder() : Value(StoredCost(good->price, s.locale));
        default:
            return Placeholder();
        }
    case kPackingDate:
        return WithoutPanel(s, source) == Source::None ? Placeholder() : Value(DateText(s.now));
    case kExpiryDate: {
        bool ok = false;
        switch (source) {
        case Source::Sample: {
            // An unreadable sample shelf life prints today's date, while the panel shows the
            // placeholder and the current good shows nothing; example: shelf life "3" prints the
            // date three days after now.
            const int days = sample->shelfLife.trimmed().toInt(&ok);
            return Value(DateText(s.now.addDays(ok ? days : 0)));
        }
        case Source::Panel: {
            const int days = panel->shelfLife.trimmed().toInt(&ok);
            return ok ? Value(DateText(s.now.addDays(days))) : Placeholder();
        }
        case Source::Current: {
            const int days = good->shelfLife.trimmed().toInt(&ok);
            return ok ? Value(DateText(s.now.addDays(days))) : Nothing();
        }
        default:
            return Placeholder();
        }
    }
    case kText:
        return row.value.isEmpty() ? Placeholder() : Value(row.value);
    default:
        return Nothing();
    }
}

struct FieldStyle
{
    bool wrap;
    int alignment;
};

// Name and ingredients wrap; code and free text take alignment 0, and every other field takes
// alignment 2.
FieldStyle StyleOf(int code)
{
    switch (code) {
    case kName:
    case kIngredients:
        return {true, 0};
    case kCode:
    case kText:
        return {false, 0};
    default:
        return {false, 2};
    }
}

} // namespace

bool IsTextField(int valueCode)
{
    switch (valueCode) {
    case kCode:
    case kPlu:
    case kName:
    case kIngredients:
    case kNetWeight:
    case kPrice:
    case kCost:
    case kPackingDate:
    case kExpiryDate:
    case kText:
        return true;
    default:
        return false;
    }
}

FieldText TextFieldValue(const TemplateRow &row, const LabelValueSources &sources)
{
    const int code = int(row.valueCode);
    FieldText field;
    if (!IsTextField(code))
        return field;
    const Choice choice = ChooseValue(code, row, sources, PageSource(sources));
    const FieldStyle style = StyleOf(code);
    // wrap is set before the switch, so even an element that draws nothing carries its style's
    // wrap.
    field.wrap = style.wrap;
    switch (choice.kind) {
    case Choice::Nothing:
        return field;
    case Choice::Value:
        field.text = choice.text;
        // A choice's own alignment, as for names, overrides the field style.
        field.alignment = choice.alignment >= 0 ? choice.alignment : style.alignment;
        break;
    case Choice::Placeholder:
        // A code missing from shortNames gives empty text, so the placeholder is not drawn.
        field.text = sources.shortNames.value(code);
        field.placeholder = true;
        field.alignment = qMax(choice.alignment, 0);
        break;
    }
    // An empty value or short name leaves draw false.
    field.draw = !field.text.isEmpty();
    return field;
}
