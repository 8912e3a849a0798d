#pragma once

#include <QString>

#include <string_view>

class ZipArchive;

// What a reader of one zip part's XML does with its tokens as expat finds
// them. Names come without their namespace prefix ("x:c" is "c"); attribute
// names stay as written, so only an unprefixed "r" is "r".
class XmlPartHandler
{
public:
    virtual ~XmlPartHandler() = default;
    virtual void StartElement(std::string_view name, const char **attributes) = 0;
    virtual void EndElement(std::string_view name) = 0;
    virtual void Characters(std::string_view text) = 0;

    // Stops the parse; the part is then refused with `why`.
    void Fail(const QString &why)
    {
        if (!m_failed)
            m_failure = why;
        m_failed = true;
    }
    bool Failed() const { return m_failed; }
    const QString &Failure() const { return m_failure; }

    // The value of an attribute, empty when it is absent.
    static std::string_view Attribute(const char **attributes, const char *name,
                                      bool *present = nullptr);

private:
    QString m_failure;
    bool m_failed = false;
};

// Inflates `part` piece by piece and parses it as it comes, never holding it
// whole. A document type declaration (and with it any entity) is refused, as
// is nesting deeper than any workbook part has.
bool StreamXmlPart(const ZipArchive &zip, const QString &part, XmlPartHandler *handler,
                   QString *error);
