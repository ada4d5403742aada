// The balance of template and lock markers in the text an edit left between
// and around the locked snapshots. One pass over the text: the earliest
// marker at each place, as a search from just after the last hit finds it.
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "templates/regions/locked_region_set.h"

namespace {

// What a marker opens or closes. A closing marker must have the type of the last one still open.
enum class BalanceMarkerType { kTemplate, kLock, kOldEditable, kInstanceEditable };

struct BalanceMarker {
  std::u16string_view text;  // lower case when matched without case
  BalanceMarkerType type;
  bool closes;
  bool foldCase;
};

// The first counted row that matches decides, so order matters where one name begins another:
// InstanceBeginEditable is taken by the earlier InstanceBegin row and counted as kTemplate.
constexpr BalanceMarker kBalanceMarkers[] = {
    {u"#begintemplate", BalanceMarkerType::kTemplate, false, true},
    {u"InstanceBegin", BalanceMarkerType::kTemplate, false, false},
    {u"qv:template", BalanceMarkerType::kTemplate, false, false},
    {u"#endtemplate", BalanceMarkerType::kTemplate, true, true},
    {u"InstanceEnd", BalanceMarkerType::kTemplate, true, false},
    {u"/qv:template", BalanceMarkerType::kTemplate, true, false},
    {u"qv:beginlock", BalanceMarkerType::kLock, false, false},
    {u"qv:endlock", BalanceMarkerType::kLock, true, false},
    {u"#begineditable", BalanceMarkerType::kOldEditable, false, true},
    {u"InstanceBeginEditable", BalanceMarkerType::kInstanceEditable, false, false},
    {u"qv:editable", BalanceMarkerType::kOldEditable, false, false},
    {u"#endeditable", BalanceMarkerType::kOldEditable, true, true},
    {u"InstanceEndEditable", BalanceMarkerType::kInstanceEditable, true, false},
    {u"/qv:editable", BalanceMarkerType::kOldEditable, true, false},
    {u"QVTInstance:Editable", BalanceMarkerType::kInstanceEditable, false, false},
    {u"/QVTInstance:Editable", BalanceMarkerType::kInstanceEditable, true, false},
};

constexpr size_t kMaxMarkerDepth = 10;

char16_t LowerBalanceChar(char16_t ch) {
  return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

// The caller keeps at within text.size(); beyond it the unsigned difference would wrap and the
// loop would read past the end.
bool MarkerAt(std::u16string_view text, size_t at, const BalanceMarker& marker) {
  if (text.size() - at < marker.text.size()) return false;
  for (size_t i = 0; i < marker.text.size(); ++i) {
    const char16_t ch = marker.foldCase ? LowerBalanceChar(text[at + i]) : text[at + i];
    if (ch != marker.text[i]) return false;
  }
  return true;
}

// Every marker begins with one of these, in either case.
bool MayStartMarker(char16_t ch) {
  // Spares other characters the walk through the table. A row that starts with a new character is
  // never found until that character is added here.
  switch (ch) {
    case u'#':
    case u'/':
    case u'I':
    case u'i':
    case u'Q':
    case u'q': return true;
    default: return false;
  }
}

}  // namespace

void LockedRegionSet::CheckMarkerBalance(std::u16string_view text, bool* unbalanced, bool* markerSeen) const {
  // Unbalanced is final across calls: a later stretch cannot close what an earlier one left open.
  if (*unbalanced) return;
  const bool inInstance = templateRoot_ != nullptr;
  const bool inTemplate = doc_.IsTemplate();
  bool counted[std::size(kBalanceMarkers)];
  for (size_t row = 0; row < std::size(kBalanceMarkers); ++row) {
    const BalanceMarkerType type = kBalanceMarkers[row].type;
    // Lock markers count on every page, the rest only in an instance. If the document is itself a
    // template too, the kOldEditable rows are left out.
    counted[row] =
        type == BalanceMarkerType::kLock || (inInstance && !(inTemplate && type == BalanceMarkerType::kOldEditable));
  }
  BalanceMarkerType open[kMaxMarkerDepth];
  size_t depth = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (!MayStartMarker(text[at])) continue;
    for (size_t row = 0; row < std::size(kBalanceMarkers); ++row) {
      const BalanceMarker& marker = kBalanceMarkers[row];
      if (!counted[row] || !MarkerAt(text, at, marker)) continue;
      *markerSeen = true;
      if (!marker.closes) {
        // Tested before the write, so an eleventh opening is reported instead of stored past the
        // end of open.
        if (depth == kMaxMarkerDepth) {
          *unbalanced = true;
          return;
        }
        // For a lock opening followed by InstanceEnd, kLock is stored and depth is 1; the closing
        // marker takes it back, finds kLock instead of kTemplate, and the text is unbalanced.
        open[depth++] = marker.type;
      } else if (depth == 0) {
        *unbalanced = true;
      } else if (open[--depth] != marker.type) {
        *unbalanced = true;
        return;
      }
      break;
    }
  }
  // A marker still open here counts against this stretch, even if the next one holds its partner.
  if (depth > 0) *unbalanced = true;
}
