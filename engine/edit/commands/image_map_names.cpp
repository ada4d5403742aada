/*
 * Finds image maps by name, tells whether map names and ids are free, and makes new ones that are.
 * Each query walks the whole tree afresh with EachRun, so it sees changes made just before.
 * RenamePastedMaps puts the parts together: it gives clashing maps of a fragment new ids and names
 * and lets the fragment's images follow. Map names compare without case, and maps used by images
 * inside an excluded range do not block a name.
 */
#include "engine/edit/commands/image_map_names.h"

#include <functional>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"

namespace {

// Visits everything below top, parents before children, but not top itself. A visitor cannot stop
// the walk, hence the found and free flags in the callers. It must not unlink the run it is given,
// as the next step is read from it.
void EachRun(Run* top, const std::function<void(Run*)>& visit) {
  for (Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
    visit(run);
    if (run->IsContainer()) EachRun(run, visit);
  }
}

bool IsTag(const Run* run, int tag) { return run->IsTagged() && run->tag == tag; }

CString Attribute(const Run* run, int attrId) {
  CString value;
  run->GetAttributeInto(attrId, u"", value, false);
  return value;
}

// A null range or one without a start holds nothing, so then no run is excluded.
bool Inside(const RunRange* range, Run* run) { return range && range->start.run && range->ContainsRun(run); }

// The maps the images inside the range use, "#" stripped.
std::vector<CString> UsedMapNames(CorvelDoc& doc, const RunRange* range) {
  std::vector<CString> names;
  if (!range || !range->start.run) return names;
  EachRun(doc.GetRootRun(), [&](Run* run) {
    if (IsTag(run, TAG_IMG) && Inside(range, run)) {
      const CString name = StripMapHash(Attribute(run, ATTR_USEMAP));
      if (!name.IsEmpty()) names.push_back(name);
    }
  });
  return names;
}

bool ContainsNoCase(const std::vector<CString>& names, const CString& name) {
  for (const CString& candidate : names)
    if (candidate.CompareNoCase(name) == 0) return true;
  return false;
}

CString Numbered(const CString& base, int number) {
  CString text;
  text.Format(u"%s%d", base.GetString(), number);
  return text;
}

// Numbering starts at 2: with "navmap" and "navMap2" taken, the base "navMap" gives "navMap3".
CString FirstFree(const CString& base, const std::vector<CString>& taken) {
  CString candidate = base;
  for (int number = 2; ContainsNoCase(taken, candidate); ++number) candidate = Numbered(base, number);
  return candidate;
}

}  // namespace

CString StripMapHash(const CString& name) { return !name.IsEmpty() && name.GetAt(0) == u'#' ? name.Mid(1) : name; }

Run* FindMapByName(CorvelDoc& doc, const CString& name) {
  const CString wanted = StripMapHash(name);
  // Without this, an empty name would match a map that has no NAME.
  if (wanted.IsEmpty()) return nullptr;
  Run* found = nullptr;
  EachRun(doc.GetRootRun(), [&](Run* run) {
    // The first map in document order wins when several share the name.
    if (!found && IsTag(run, TAG_MAP) && Attribute(run, ATTR_NAME).CompareNoCase(wanted) == 0) found = run;
  });
  return found;
}

// A map in the way does not count when an image inside the excluded range uses it, wherever the
// map itself stands.
bool IsMapNameFree(CorvelDoc& doc, const CString& name, const RunRange* exclude) {
  if (name.IsEmpty()) return false;
  const std::vector<CString> used = UsedMapNames(doc, exclude);
  bool free = true;
  EachRun(doc.GetRootRun(), [&](Run* run) {
    if (free && IsTag(run, TAG_MAP) && Attribute(run, ATTR_NAME).CompareNoCase(name) == 0 &&
        !ContainsNoCase(used, name))
      free = false;
  });
  return free;
}

bool IsIdFree(CorvelDoc& doc, const CString& id, const RunRange* exclude) {
  if (id.IsEmpty()) return false;
  bool free = true;
  EachRun(doc.GetRootRun(), [&](Run* run) {
    // Ids compare exactly, with case, unlike map names. Exclusion goes by the element's own place
    // in the range.
    if (free && run->IsTagged() && !Inside(exclude, run) && Attribute(run, ATTR_ID) == id) free = false;
  });
  return free;
}

CString MakeUniqueMapName(CorvelDoc& doc, const CString& prefix, const RunRange* exclude) {
  const std::vector<CString> used = UsedMapNames(doc, exclude);
  std::vector<CString> taken;
  EachRun(doc.GetRootRun(), [&](Run* run) {
    if (!IsTag(run, TAG_MAP)) return;
    const CString name = Attribute(run, ATTR_NAME);
    if (!name.IsEmpty() && !ContainsNoCase(used, name)) taken.push_back(name);
  });
  // "Map" is always appended, even when the prefix alone would be free.
  CString base = prefix;
  base += u"Map";
  return FirstFree(base, taken);
}

// FirstFree ignores case, so the result differs from every id collected by more than case and also
// passes IsIdFree.
CString MakeUniqueId(CorvelDoc& doc, const CString& base, const RunRange* exclude) {
  std::vector<CString> taken;
  EachRun(doc.GetRootRun(), [&](Run* run) {
    if (!run->IsTagged() || Inside(exclude, run)) return;
    const CString id = Attribute(run, ATTR_ID);
    if (!id.IsEmpty()) taken.push_back(id);
  });
  return FirstFree(base, taken);
}

void RenamePastedMaps(CorvelDoc& doc, Run* fragment, const RunRange* pasteRange) {
  // The maps are gathered first and changed afterwards, outside the walk.
  std::vector<Run*> maps;
  EachRun(fragment, [&](Run* run) {
    if (IsTag(run, TAG_MAP)) maps.push_back(run);
  });
  for (Run* map : maps) {
    const CString id = Attribute(map, ATTR_ID);
    // The id is checked against the whole document, while the name below gets the paste range as
    // its exclusion.
    if (!id.IsEmpty() && !IsIdFree(doc, id, nullptr))
      map->SetAttribute(ATTR_ID, MakeUniqueId(doc, id, nullptr), nullptr);
    const CString name = Attribute(map, ATTR_NAME);
    // A clashing "nav" becomes "navMap", or "navMap2" when that is taken too.
    if (name.IsEmpty() || IsMapNameFree(doc, name, pasteRange)) continue;
    const CString renamed = MakeUniqueMapName(doc, name, pasteRange);
    map->SetAttribute(ATTR_NAME, renamed, nullptr);
    CString usemap(u"#");
    usemap += renamed;
    // The local name still holds the old value here, which is how the images that pointed at this
    // map are found. Only images of the fragment change; those in the document keep their map.
    EachRun(fragment, [&](Run* run) {
      if (run->kind == RUN_EMPTY_TAG && run->tag == TAG_IMG &&
          StripMapHash(Attribute(run, ATTR_USEMAP)).CompareNoCase(name) == 0)
        run->SetAttribute(ATTR_USEMAP, usemap, nullptr);
    });
  }
}
