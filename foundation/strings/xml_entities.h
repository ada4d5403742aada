// Escaping text for XML and HTML: the five XML entities, and character
// references chosen by an entity encoder.
#pragma once

#include "platform/base/strings/cstring.h"

class EntityEncoder;

// "&", "<", ">", '"' and "'" as "&amp;", "&lt;", "&gt;", "&quot;", "&apos;".
void EscapeXMLEntities(const CString& text, CString& out);
// The reverse, "&amp;" last, so "&amp;lt;" gives "&lt;".
void UnescapeXMLEntities(const CString& text, CString& out);

// Writes each character the encoder names as "&name;" (or a numeric
// reference). nonASCIIOnly copies the characters below 127; unless
// encodeAll, references already in the text are copied unchanged.
void EncodeEntities(const EntityEncoder& encoder, const CString& text, CString& out, bool nonASCIIOnly, bool encodeAll);
// The same with the encoder of a code page (-1: the document default).
void EncodeEntitiesForCodePage(int codePage, const CString& text, CString& out, bool nonASCIIOnly, bool encodeAll);
