/*
 * Parses a zip part's XML while ZipArchive inflates it, piece by piece, with one expat parser. The
 * parser's callbacks pass local element names, the raw attribute list and character data on to an
 * XmlPartHandler. A ParseState, registered as expat's user data, ties the parser, the handler and
 * the current nesting depth together. Every callback checks the handler's failure flag and stops
 * the parser once that flag is set, whether the handler set it, nesting passed kDeepest, or a
 * doctype appeared. StreamXmlPart then reports either the handler's reason or expat's own error
 * with its line.
 */
#include "goods/XmlPartStream.h"

#include "goods/ZipArchive.h"

#include <expat.h>

#include <cstring>
#include <memory>

namespace {

// Workbook parts nest a handful of levels; rich text a few more.
constexpr int kDeepest = 128;

// Shared by every expat callback through XML_SetUserData; depth counts the elements now open, so
// the nesting limit needs no stack.
struct ParseState
{
    XML_Parser parser = nullptr;
    XmlPartHandler *handler = nullptr;
    int depth = 0;
};

// Keeps only what follows the last colon, so "x:c" gives "c" and an unprefixed name comes back
// whole; the view points into the string expat passed.
std::string_view LocalName(const char *name)
{
    const std::string_view whole(name);
    const std::size_t colon = whole.rfind(':');
    return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

// XML_FALSE makes the stop final; the pending XML_Parse call then returns an error status, which
// StreamXmlPart turns into the message.
void Stop(ParseState *state)
{
    XML_StopParser(state->parser, XML_FALSE);
}

void OnStart(void *data, const char *name, const char **attributes)
{
    auto *state = static_cast<ParseState *>(data);
    // Events that arrive after a failure are dropped, so the handler never sees tokens past its
    // own failure.
    if (state->handler->Failed())
        return;
    // Depth rises before the test, so the 129th nested element fails. It is not lowered again
    // because the parse ends here.
    if (++state->depth > kDeepest) {
        state->handler->Fail(QStringLiteral("elements nested deeper than %1").arg(kDeepest));
        Stop(state);
        return;
    }
    state->handler->StartElement(LocalName(name), attributes);
    if (state->handler->Failed())
        Stop(state);
}

void OnEnd(void *data, const char *name)
{
    auto *state = static_cast<ParseState *>(data);
    if (state->handler->Failed())
        return;
    // Depth falls before EndElement, so during the call it equals the number of elements still
    // open around this one.
    --state->depth;
    state->handler->EndElement(LocalName(name));
    if (state->handler->Failed())
        Stop(state);
}

void OnCharacters(void *data, const char *text, int size)
{
    auto *state = static_cast<ParseState *>(data);
    if (state->handler->Failed())
        return;
    // Expat may split one run of text across several calls, so a handler has to accept text in
    // pieces.
    state->handler->Characters(std::string_view(text, std::size_t(size)));
    if (state->handler->Failed())
        Stop(state);
}

// No workbook part has a DTD; one is a way to declare entities that expand.
void OnDoctype(void *data, const char *, const char *, const char *, int)
{
    // Fails even when the handler had already failed; Fail keeps the first reason.
    auto *state = static_cast<ParseState *>(data);
    state->handler->Fail(QStringLiteral("a document type declaration"));
    Stop(state);
}

} // namespace

// Expat's list alternates names and values and ends at a null name. An absent attribute gives an
// empty view with present false, which is how present tells an empty value from a missing one.
std::string_view XmlPartHandler::Attribute(const char **attributes, const char *name, bool *present)
{
    for (const char **a = attributes; *a; a += 2) {
        // The first letter first: most attributes are not the one sought.
        if (a[0][0] == name[0] && std::strcmp(a[0], name) == 0) {
            if (present)
                *present = true;
            return a[1];
        }
    }
    if (present)
        *present = false;
    return {};
}

bool StreamXmlPart(const ZipArchive &zip, const QString &part, XmlPartHandler *handler,
                   QString *error)
{
    // The unique_ptr frees the parser with XML_ParserFree on every return below.
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser) {
        *error = QStringLiteral("%1: no memory for the parser").arg(part);
        return false;
    }
    ParseState state;
    state.parser = parser.get();
    state.handler = handler;
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnCharacters);
    XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);
    // Together with the doctype handler, this leaves expat no declarations to read entities from.
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // Feeds one piece. A stop by the handler surfaces as an expat error too, so the handler's own
    // reason is checked first and wins.
    const auto parsed = [&](const char *data, int size, bool last) {
        if (XML_Parse(parser.get(), data, size, last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK)
            return true;
        *error =
            handler->Failed()
                ? QStringLiteral("%1: %2").arg(part, handler->Failure())
                : QStringLiteral("%1: %2 (line %3)")
                      .arg(part, QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get()))))
                      .arg(XML_GetCurrentLineNumber(parser.get()));
        return false;
    };
    // Every inflated piece goes to expat as not yet final. A false from parsed stops the
    // inflating, and error already holds the reason.
    const bool streamed = zip.Stream(
        part, [&](const char *data, qsizetype size) { return parsed(data, int(size), false); },
        error);
    if (!streamed)
        return false;
    // The closing empty call with last set lets expat report a document that ends with an element
    // still open.
    return parsed(nullptr, 0, true);
}
