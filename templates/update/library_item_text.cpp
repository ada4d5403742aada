/*
 * Finds the library items in a page's markup and compares a page's copy of an item with the item's
 * file. The search walks the comments in order and counts nesting depth, so only an outermost pair
 * yields a stretch. The positions are offsets into the text passed in and go stale once that text
 * is edited.
 */
#include "templates/update/library_item_text.h"

#include <string>

#include "engine/markup/parser/character_references.h"
#include "engine/markup/parser/template_comment.h"
#include "engine/model/names/tag_ids.h"

namespace {

CString WithoutTrailingSpace(CString text) {
  text.TrimRight();
  return text;
}

// The item's file: the comment's value written without a name.
CString ItemAddress(std::u16string_view comment, const TemplateCommentScan& scan) {
  for (const TemplateCommentAttribute& attribute : scan.attributes) {
    if (attribute.nameStart != attribute.nameEnd) continue;
    return CString(DecodeCharacterReferences(
        comment.substr(attribute.valueStart, attribute.valueEnd - attribute.valueStart), nullptr));
  }
  return CString();
}

}  // namespace

std::vector<LibraryItemStretch> FindLibraryItems(const CString& text) {
  std::vector<LibraryItemStretch> items;
  const std::u16string_view source = text.View();
  int depth = 0;
  LibraryItemStretch current{};
  for (size_t open = source.find(u"<!--"); open != std::u16string_view::npos; open = source.find(u"<!--", open)) {
    const size_t close = source.find(u"-->", open + 4);
    if (close == std::u16string_view::npos) break;
    // Skips the first two characters of the opening mark and keeps the closing dashes: for a
    // one-letter comment at 0, close is 5, so the scan gets the five characters 2 to 6.
    const std::u16string_view comment = source.substr(open + 2, close - open);
    const TemplateCommentScan scan = ScanTemplateComment(comment);
    if (scan.tagId == TAG_QV_LIBITEM && !scan.syntaxError) {
      if (!scan.endForm) {
        // Begin, begin, end, end takes the depth through 1, 2, 1, 0: address and start come from
        // the first begin, and the last end stores the stretch. An end without a begin leaves the
        // depth at 0.
        if (depth++ == 0) {
          current.source = ItemAddress(comment, scan);
          current.contentStart = close + 3;
        }
      } else if (depth > 0 && --depth == 0) {
        current.contentEnd = open;
        items.push_back(current);
      }
    }
    open = close + 3;
  }
  return items;
}

bool LibraryItemMatches(const CString& fileText, const CString& pageCopy) {
  CString compared = fileText;
  CString lower = fileText;
  lower.MakeLower();
  const int meta = lower.Find(u"<meta");
  // A position found in the lowered copy cuts the original, so both must have the same length. A
  // tag that is never closed leaves the file text whole.
  const int end = meta >= 0 ? lower.Find(u'>', meta) : -1;
  if (end >= 0) compared = fileText.Left(meta) + fileText.Mid(end + 1);
  return WithoutTrailingSpace(compared) == WithoutTrailingSpace(pageCopy);
}
