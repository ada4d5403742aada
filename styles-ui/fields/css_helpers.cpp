/*
 * Answers separate questions about styles: whether a range stays in one STYLE element, which page
 * a folder belongs to, whether a document is a sheet, and how one profile setting stands. The
 * functions call each other nowhere and share no state; only the setting is kept after its first
 * read.
 */
#include "styles-ui/fields/css_helpers.h"

#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/rendering/doc_style_source.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "platform/reg/profile.h"

namespace {

// The run itself when it is a STYLE element with content, else its nearest
// STYLE ancestor.
const Run* EnclosingStyleElement(const Run* run) {
  for (; run; run = run->GetParent())
    if (run->kind == RUN_ELEMENT && run->tag == TAG_STYLE) return run;
  return nullptr;
}

}  // namespace

bool IsRangeInOneStyleElement(const RunRange& range) {
  if (range.type == 0 || !range.start.run || !range.end.run) return false;
  const Run* style = EnclosingStyleElement(range.start.run);
  // Two ends outside any STYLE element would both give null and compare equal, so style itself is
  // tested first.
  return style && style == EnclosingStyleElement(range.end.run);
}

CorvelDoc* PageOfFolder(StyleFolder& folder) {
  auto* source = dynamic_cast<DocStyleSource*>(folder.GetPageDocument());
  return source ? &source->GetCorvelDoc() : nullptr;
}

bool IsStyleSheetDocument(CorvelDoc& document) {
  CString extension;
  document.GetDefaultExtension(extension);
  DWORD flags = 0;
  // The flags are looked up by file name, so the bare extension gets a dummy stem.
  GetParseFlagsForFile(flags, CString(u"x") + extension);
  return (flags & kParseStyleSheet) != 0;
}

bool OnlyAutoUseAutoCreatedStyles() {
  // The first call fills the static; a missing entry counts as 0 and gives false.
  static const bool only =
      pl::AppProfile().GetProfileInt(u"Style Sheet Preferences", u"Only AutoUse AutoCreated Styles", 0) != 0;
  return only;
}
