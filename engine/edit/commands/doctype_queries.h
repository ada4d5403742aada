// What the page's DOCTYPE asks of edits that add presentational markup.
#pragma once

class CorvelDoc;

// An XHTML Strict page takes no BORDER on linked images.
bool IsXhtmlStrictDocument(CorvelDoc& doc);
