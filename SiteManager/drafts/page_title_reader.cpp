/*
 * Loads a file as text and passes it to the markup title parser, so a title read from disk is
 * found and trimmed just like one from text in memory.
 */
#include "SiteManager/drafts/page_title_reader.h"

#include "engine/markup/titles/title_parse_context.h"
#include "foundation/files/tl_file.h"
#include "foundation/markup_lexing/entity_encoder.h"

CString ReadTitleOfPageFile(const CString& path) {
  CString text;
  try {
    TLFile file(path, CFile::modeRead | CFile::shareDenyWrite, -1);
    file.ReadText(text, FALSE);
  } catch (CFileException* e) {
    // The exception arrives by pointer, so it is released here.
    e->Delete();
    return CString();
  }
  return ReadTitleOfPageText(text);
}

CString ReadTitleOfPageText(const CString& text) {
  EntityEncoder encoder(nullptr, -1);
  TitleParseContext context(&encoder);
  CString title = context.GetTitleFromText(text);
  title.Trim();
  return title;
}
