// What the CIM-XML readers accept of a text: its size, its depth, and the
// libxml2 options every parse uses. No external entity or DTD is ever
// loaded and nothing is fetched from the network.
#ifndef VTDM_CLI_CIM_CIM_XML_LIMITS_H
#define VTDM_CLI_CIM_CIM_XML_LIMITS_H

#include <libxml/parser.h>

// Longer texts are refused whole.
constexpr int kCimMaxXmlBytes = 16 * 1024 * 1024;
// Elements nested deeper end a response parse.
constexpr int kCimMaxXmlDepth = 64;

// No error or warning output, blank text nodes dropped, CDATA merged into
// text, no network access; entities are not substituted and no DTD is read.
constexpr int kCimXmlReadOptions =
    XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA |
    XML_PARSE_NONET;

#endif
