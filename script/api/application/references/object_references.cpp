/*
 * Builds script expressions for a page's elements in one walk over its runs. The walk keeps a
 * stack of levels, each with the prefix, root and running counts of one document; in the layers
 * model, entering a layer pushes a level and leaving it pops one. For each element the callback
 * first builds the reference, if the filter takes it, and then counts the element, so indexes
 * start at zero. NumberDuplicateReferences is a separate pass over the finished list.
 */
#include "script/api/application/references/object_references.h"

#include <set>
#include <string>
#include <unordered_map>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"
#include "script/api/application/references/object_tag_filter.h"

namespace {

// How many elements of each kind the walk has entered so far at one level, which is also the
// zero-based index of the next one.
struct ElementCounts {
  int anchors = 0;
  int applets = 0;
  int embeds = 0;
  int forms = 0;
  int layers = 0;
  int links = 0;
};

// One nesting level of the walk: references below a layer start from the
// layer's own document.
struct ReferenceLevel {
  // The page's root run or the layer that opened this level; searches for an enclosing form stop
  // here.
  Run* root = nullptr;
  // Ends in a dot, so a name or collection can be appended directly.
  CString prefix;
  ElementCounts counts;
};

// The levels vector holds the page's own level from before the walk starts until it ends, so the
// callback can rely on back().
struct ReferenceWalk {
  const ObjectTagFilter& filter;
  BrowserObjectModel model;
  std::vector<ReferenceLevel> levels;
  std::vector<CString> references;
};

bool IsPositionedBox(int tag) {
  return tag == TAG_PSEUDO_XLAYERDIV || tag == TAG_PSEUDO_XLAYERDIVREL || tag == TAG_PSEUDO_XLAYERSPAN ||
         tag == TAG_PSEUDO_XLAYERSPANREL;
}

bool OpensLayer(int tag) { return tag == TAG_LAYER || tag == TAG_ILAYER || IsPositionedBox(tag); }

CString RefAttributeOf(const Run* run, int attrId) { return CString(run->GetAttribute(attrId, u"", false)); }

// The name scripts reach the element by: its id, else (but for boxes,
// which only an id names) its name.
CString IdentifierOf(const Run* run) {
  CString id = RefAttributeOf(run, ATTR_ID);
  if (id.IsEmpty() && run->tag != TAG_DIV && run->tag != TAG_SPAN && !IsPositionedBox(run->tag)) {
    id = RefAttributeOf(run, ATTR_NAME);
  }
  return id;
}

// Positioned boxes carry pseudo tags of their own, which are turned back into the tag the author
// wrote: a positioned DIV reads "unnamed <div>".
CString WrittenTagName(const Run* run) {
  CString name;
  switch (run->tag) {
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERDIVREL: name = u"div"; break;
    case TAG_PSEUDO_XLAYERSPAN:
    case TAG_PSEUDO_XLAYERSPANREL: name = u"span"; break;
    default: name = TagIdToName(run->tag);
  }
  return name.MakeLower();
}

// Neither this text nor the refusal below begins with "document" or "parent", so repeats of them
// are left unnumbered.
CString RefUnnamed(const Run* run) { return u"unnamed <" + WrittenTagName(run) + u">"; }
CString RefRefused(const Run* run) { return u"cannot reference <" + WrittenTagName(run) + u">"; }

CString RefIndexed(const CString& prefix, const char16_t* collection, int index) {
  CString text;
  text.Format(u"%s%s[%d]", prefix.GetString(), collection, index);
  return text;
}

CString RefQuoted(const CString& prefix, const char16_t* collection, const CString& name) {
  return prefix + collection + u"['" + name + u"']";
}

// The enclosing FORM below the walk's root.
const Run* FormBelowRoot(const Run* run, const Run* root) {
  // Stopping at the root keeps a field inside a layer from being reached through a form outside
  // it, as the layer has a document of its own.
  for (const Run* up = run->parent; up && up != root; up = up->parent) {
    if (up->tag == TAG_FORM && up->IsTagged()) return up;
  }
  return nullptr;
}

CString RefFormName(const Run* form) {
  CString name = RefAttributeOf(form, ATTR_ID);
  return name.IsEmpty() ? RefAttributeOf(form, ATTR_NAME) : name;
}

// Expects counts that do not yet include the run itself. The id is the one IdentifierOf found and
// may be empty.
CString BuildObjectReference(const ReferenceWalk& walk, const ReferenceLevel& level, const Run* run,
                             const CString& id) {
  const CString& p = level.prefix;
  const ElementCounts& c = level.counts;
  const bool layers = walk.model == BrowserObjectModel::kLayers;
  // An A is let through without a name because a link is reached by its index. An AREA is not, so
  // one with just an HREF reads "unnamed <area>".
  if (id.IsEmpty() && run->tag != TAG_A) return RefUnnamed(run);
  switch (run->tag) {
    case TAG_A:
    case TAG_AREA:
      // The null default tells a missing HREF from an empty one. HREF wins over a name, so an A
      // with both is listed under links.
      if (run->GetAttribute(ATTR_HREF, nullptr, false)) return RefIndexed(p, u"links", c.links);
      return id.IsEmpty() ? RefUnnamed(run) : RefIndexed(p, u"anchors", c.anchors);
    case TAG_APPLET:
    case TAG_EMBED: {
      // Inside a layer an applet or embed is reached by index, as in
      // document.layers['box'].document.embeds[0]; at the top it goes by name.
      const bool nested = p.Find(u".layers[") >= 0 || p.Find(u".all[") >= 0;
      if (!nested) return p + id;
      return run->tag == TAG_APPLET ? RefIndexed(p, u"applets", c.applets) : RefIndexed(p, u"embeds", c.embeds);
    }
    case TAG_FRAME: return RefQuoted(p, u"frames", id);
    case TAG_LAYER:
    case TAG_ILAYER: return layers ? RefQuoted(p, u"layers", id) : RefRefused(run);
    case TAG_IMG: {
      // Read again because the id passed in prefers the ID attribute, while pictures are reached
      // by NAME first.
      const CString name = RefAttributeOf(run, ATTR_NAME);
      if (!name.IsEmpty()) {
        // Only the layers model goes through the form: a picture "i" in form "g" is document.g.i
        // there and document.i in the other model.
        const Run* form = layers ? FormBelowRoot(run, level.root) : nullptr;
        const CString formName = form ? RefFormName(form) : CString();
        return formName.IsEmpty() ? p + name : p + formName + u"." + name;
      }
      return layers ? RefRefused(run) : RefQuoted(p, u"all", RefAttributeOf(run, ATTR_ID));
    }
    case TAG_OBJECT: return layers ? RefRefused(run) : p + id;
    case TAG_INPUT:
    case TAG_OPTION:
    case TAG_SELECT:
    case TAG_TEXTAREA: {
      const Run* form = FormBelowRoot(run, level.root);
      if (!form) return RefUnnamed(run);
      CString formName = RefFormName(form);
      // The enclosing form was counted when the walk entered it, so inside the first form the
      // count is 1 and the index 0.
      if (formName.IsEmpty()) formName.Format(u"forms[%d]", c.forms - 1);
      return p + formName + u"." + id;
    }
    case TAG_DIV:
    case TAG_SPAN: return layers ? RefRefused(run) : RefQuoted(p, u"all", id);
    default:
      if (IsPositionedBox(run->tag)) return RefQuoted(p, layers ? u"layers" : u"all", id);
      return p + id;
  }
}

// Runs for every element the walk enters, taken by the filter or not, since the indexes refer to
// places in the document. An A with both HREF and NAME counts as link and as anchor.
void CountReferencedElement(ElementCounts& counts, const Run* run) {
  switch (run->tag) {
    case TAG_A:
    case TAG_AREA:
      if (run->GetAttribute(ATTR_HREF, nullptr, false)) ++counts.links;
      if (run->GetAttribute(ATTR_NAME, nullptr, false)) ++counts.anchors;
      break;
    case TAG_APPLET: ++counts.applets; break;
    case TAG_EMBED: ++counts.embeds; break;
    case TAG_FORM: ++counts.forms; break;
    default:
      if (OpensLayer(run->tag)) ++counts.layers;
  }
}

int ObjectRefsWalkCallback(RunWalker*, Run* run, int, int leaving, void* user) {
  auto& walk = *static_cast<ReferenceWalk*>(user);
  const bool nestsDocument = walk.model == BrowserObjectModel::kLayers && OpensLayer(run->tag);
  if (leaving) {
    // Undoes the push made on entry; the size test keeps the page's own level.
    if (nestsDocument && walk.levels.size() > 1) walk.levels.pop_back();
    return kWalkContinue;
  }
  const CString id = IdentifierOf(run);
  if (nestsDocument) {
    const ReferenceLevel& outer = walk.levels.back();
    const CString layer =
        id.IsEmpty() ? RefIndexed(CString(), u"layers", outer.counts.layers) : RefQuoted(CString(), u"layers", id);
    // The new level is built in full before push_back can move the vector, and outer is not used
    // after that. With the prefix "document." an unnamed first layer gives
    // "document.layers[0].document.".
    walk.levels.push_back(ReferenceLevel{run, outer.prefix + layer + u".document.", {}});
  }
  // A layer itself is referenced and counted from the level around it.
  ReferenceLevel& level = walk.levels[walk.levels.size() - (nestsDocument ? 2 : 1)];
  if (TagMatchesObjectFilter(walk.filter, run)) walk.references.push_back(BuildObjectReference(walk, level, run, id));
  // Must follow the building of the reference, or the first link would come out as links[1].
  CountReferencedElement(level.counts, run);
  return kWalkContinue;
}

bool BeginsWithFrameRoot(const CString& reference) {
  return reference.Left(8) == u"document" || reference.Left(6) == u"parent";
}

}  // namespace

CString ObjectReferencePrefix(const CString& pageArgument) {
  if (pageArgument.CompareNoCase(u"parent") == 0) return u"parent.";
  // Has to be tested before the plain "parent." below, which would otherwise take
  // "parent.frames[1]" for a frame named "frames[1]".
  if (pageArgument.Left(14).CompareNoCase(u"parent.frames[") == 0) return pageArgument + u".document.";
  if (pageArgument.Left(7).CompareNoCase(u"parent.") == 0) {
    return u"parent.frames['" + pageArgument.Mid(7) + u"'].document.";
  }
  return u"document.";
}

std::vector<CString> CollectObjectReferences(CorvelDoc& page, const ObjectTagFilter& filter, BrowserObjectModel model,
                                             const CString& prefix) {
  ReferenceWalk walk{filter, model, {}, {}};
  Run* root = page.GetRootRun();
  if (!root) return {};
  walk.levels.push_back(ReferenceLevel{root, prefix, {}});
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = ObjectRefsWalkCallback;
  walker.callbacks[RUN_ELEMENT] = ObjectRefsWalkCallback;
  walker.callbacks[RUN_OBJECT_ELEMENT] = ObjectRefsWalkCallback;
  walker.WalkRunSpan(root, root, &walk);
  return std::move(walk.references);
}

void NumberDuplicateReferences(std::vector<CString>& references) {
  // The entries not yet taken in turn, by their present text: a numbered
  // entry may come to equal a later one, which it then numbers in its turn.
  std::unordered_map<std::u16string, std::set<size_t>> waiting;
  for (size_t i = 0; i < references.size(); ++i) waiting[std::u16string(references[i].View())].insert(i);
  // The last entry has nothing after it to repeat it. Writing the bound as i + 1 also keeps an
  // empty list from wrapping below zero.
  for (size_t i = 0; i + 1 < references.size(); ++i) {
    std::set<size_t>& alike = waiting[std::u16string(references[i].View())];
    alike.erase(i);
    if (alike.empty() || !BeginsWithFrameRoot(references[i])) continue;
    // All the repeats leave this text at once, and the set is then cleared because a moved-from
    // set has no promised content.
    const std::set<size_t> repeats = std::move(alike);
    alike.clear();
    int number = 0;
    // The set is ordered by index, so the numbers follow the order of the list.
    for (size_t repeat : repeats) {
      CString suffix;
      suffix.Format(u"[%d]", ++number);
      references[repeat] += suffix;
      // Filed again under the new text, so that its own turn finds entries that already read the
      // same.
      waiting[std::u16string(references[repeat].View())].insert(repeat);
    }
    references[i] += u"[0]";
  }
}
