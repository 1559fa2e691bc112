// What the CIM-XML readers accept of a text: its size, its depth, the
// attributes of one element, and the libxml2 options every parse uses. No external entity or DTD is ever
// loaded and nothing is fetched from the network.
#ifndef VTDM_CLI_CIM_CIM_XML_LIMITS_H
#define VTDM_CLI_CIM_CIM_XML_LIMITS_H

#include <cstddef>

#include <libxml/parser.h>

// Longer texts are refused whole.
constexpr int kCimMaxXmlBytes = 16 * 1024 * 1024;
// Elements nested deeper end a response parse.
constexpr int kCimMaxXmlDepth = 64;
// A text with an element of more attributes is refused whole. No CIM-XML
// element has a tenth of them; libxml2 checks each attribute of a start tag
// against all those before it, so the time a parse takes grew with the
// square of their count.
constexpr int kCimMaxXmlAttributes = 64;
// Why such a text was refused, as the response parser reports it.
constexpr const char* kCimTooManyAttributes = "CIM-XML element with more than 64 attributes refused";

// True when no start tag of the text has more than kCimMaxXmlAttributes
// attributes. A scan of the bytes alone, linear in their number, made before
// libxml2 sees them; comments, CDATA sections, processing instructions and
// declarations are passed over.
bool CimXmlAttributesWithinLimit(const char* text, size_t length);

// No error or warning output, blank text nodes dropped, CDATA merged into
// text, no network access; entities are not substituted and no DTD is read.
constexpr int kCimXmlReadOptions =
    XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA |
    XML_PARSE_NONET;

#endif
