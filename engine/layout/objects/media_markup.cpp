/*
 * Searches media markup by walking a run's tree and reads parameters from what it finds. The Find
 * functions fill a Finds record and share one walk, in which OnEnter settles each slot with the
 * first matching run and stops once none is open. CollectParams gathers PARAM runs on a stack the
 * caller owns; GetObjectParam and GetMovieSource look there first and fall back to an inner EMBED.
 * ApplyParameterString works on plain text instead and writes straight into an attribute list.
 */
#include "engine/layout/objects/media_markup.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/blank_chars.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

// Up to three searches for one walk: tags[i] is wanted and *found[i] receives the run. A null
// found[i] marks an unused slot.
struct Finds {
  int tags[3] = {0, 0, 0};
  Run** found[3] = {nullptr, nullptr, nullptr};
  Run* after = nullptr;  // an IMG counts only once this is found (when set)
  bool imgAfter = false;
};

int OnEnter(RunWalker*, Run* run, int, int leaving, void* user) {
  if (leaving) return kWalkContinue;
  auto* f = static_cast<Finds*>(user);
  bool open = false;
  for (int i = 0; i < 3; ++i) {
    if (!f->found[i]) continue;
    if (!*f->found[i]) {
      // With imgAfter set, the IMG slot waits until slot 1 is filled. Slot 1 must then have a
      // target, since it is read here without a check.
      const bool waits = f->imgAfter && f->tags[i] == TAG_IMG && !*f->found[1];
      if (run->tag == f->tags[i] && !waits) *f->found[i] = run;
      // Tested after the assignment, so the walk ends at the very run that fills the last open
      // slot.
      if (!*f->found[i]) open = true;
    }
  }
  return open ? kWalkContinue : kWalkStop;
}

void FindInside(Run* run, Finds& f) {
  // Targets are cleared before the null check, so a null run yields nulls and no stale results.
  for (int i = 0; i < 3; ++i)
    if (f.found[i]) *f.found[i] = nullptr;
  if (!run) return;
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = &OnEnter;
  walker.callbacks[RUN_ELEMENT] = &OnEnter;
  walker.WalkRunSpan(run, run, &f);
}

int OnParam(RunWalker*, Run* run, int, int leaving, void* user) {
  // Pushing on entry alone keeps a PARAM from being collected again when the walker leaves it.
  if (!leaving && run->tag == TAG_PARAM) static_cast<RunStack*>(user)->Push(run);
  return kWalkContinue;
}

bool HoldsSpace(const char16_t* s) {
  for (; *s; ++s)
    if (*s == u' ' || *s == u'\t' || *s == u'\r' || *s == u'\n') return true;
  return false;
}

// The PARAM of the name inside the run (case ignored), or null.
Run* FindParam(Run* run, const char16_t* name) {
  RunStack params;
  params.Init();
  CollectParams(run, &params);
  Run* hit = nullptr;
  // The loop ends at the first match, so the earliest PARAM in document order wins.
  for (Run** p = params.begin; p != params.top && !hit; ++p) {
    const char16_t* n = (*p)->GetAttribute(ATTR_NAME, nullptr, false);
    if (n && CString(n).CompareNoCase(name) == 0) hit = *p;
  }
  params.Free();
  return hit;
}

void SetByName(AttrList* attrs, const char16_t* name, const char16_t* value) {
  const int id = AttrNameToIdIgnoringCase(name, true);
  // A name without a positive id is dropped silently.
  if (id > 0) attrs->SetStringValue(id, value);
}

}  // namespace

void FindImgEmbedNoEmbed(Run* run, Run** img, Run** embed, Run** noembed) {
  Finds f;
  f.tags[0] = TAG_IMG;
  f.tags[1] = TAG_EMBED;
  f.tags[2] = TAG_NOEMBED;
  f.found[0] = img;
  f.found[1] = embed;
  f.found[2] = noembed;
  FindInside(run, f);
}

void FindNoEmbedImg(Run* run, Run** img, Run** noembed) {
  *img = nullptr;
  *noembed = nullptr;
  if (!run) return;
  if (run->kind == RUN_ELEMENT && run->tag == TAG_NOEMBED) *noembed = run;
  Finds f;
  f.tags[0] = TAG_IMG;
  f.tags[1] = TAG_NOEMBED;
  f.found[0] = img;
  f.found[1] = noembed;
  f.imgAfter = true;
  Run* given = *noembed;
  if (given) {
    // FindInside clears whatever the slots point to, so the NOEMBED already known must be taken
    // out of the search or it would be lost. imgAfter has to go as well, because OnEnter would
    // read the empty slot.
    f.found[1] = nullptr;
    f.imgAfter = false;
    FindInside(run, f);
    return;
  }
  FindInside(run, f);
}

void FindImgAndObject(Run* run, Run** img, Run** object) {
  Finds f;
  f.tags[0] = TAG_IMG;
  f.tags[1] = TAG_OBJECT;
  f.found[0] = img;
  f.found[1] = object;
  FindInside(run, f);
}

void CollectParams(Run* object, RunStack* out) {
  out->Clear();
  if (!object) return;
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = &OnParam;
  walker.callbacks[RUN_ELEMENT] = &OnParam;
  walker.WalkRunSpan(object, object, out);
}

Run* ParamsToAttributes(RunStack* params, AttrList* out) {
  if (params->Count() == 0) return nullptr;
  // From the last to the first, so that the first of a name is set last.
  for (Run** p = params->top; p != params->begin;) {
    // top lies one past the last entry, hence the step back before reading. With src=first.swf
    // followed by SRC=second.swf, the second is set first and then overwritten by first.swf.
    Run* param = *--p;
    const char16_t* name = param->GetAttribute(ATTR_NAME, nullptr, false);
    if (!name || !*name || HoldsSpace(name)) continue;
    SetByName(out, name, param->GetAttribute(ATTR_VALUE, u"", false));
  }
  // This is the first PARAM collected, even when its own name was skipped above.
  return *params->begin;
}

void GetObjectParam(Run* run, int attrId, CString* out) {
  out->Empty();
  if (!run || !run->IsTagged()) return;
  if (run->tag == TAG_EMBED) {
    run->GetAttributeInto(attrId, u"", *out, false);
    return;
  }
  if (run->tag != TAG_OBJECT) return;
  CString name;
  name = AttrIdToName(attrId);
  // A matching PARAM settles the answer even without a VALUE: out is then empty and the EMBED is
  // not asked.
  if (Run* param = FindParam(run, name)) {
    param->GetAttributeInto(ATTR_VALUE, u"", *out, false);
    return;
  }
  Run* img = nullptr;
  Run* embed = nullptr;
  Run* noembed = nullptr;
  FindImgEmbedNoEmbed(run, &img, &embed, &noembed);
  if (embed) embed->GetAttributeInto(attrId, u"", *out, false);
}

void GetMovieSource(Run* run, CString* out) {
  out->Empty();
  if (!run || !run->IsTagged()) return;
  if (run->tag == TAG_EMBED) {
    run->GetAttributeInto(ATTR_SRC, u"", *out, false);
    return;
  }
  if (run->tag != TAG_OBJECT) return;
  Run* param = FindParam(run, u"src");
  // MOVIE is tried only when no SRC exists anywhere inside, whichever stands first in the markup.
  if (!param) param = FindParam(run, u"movie");
  if (param) {
    param->GetAttributeInto(ATTR_VALUE, u"", *out, false);
    return;
  }
  Run* img = nullptr;
  Run* embed = nullptr;
  Run* noembed = nullptr;
  FindImgEmbedNoEmbed(run, &img, &embed, &noembed);
  if (embed) embed->GetAttributeInto(ATTR_SRC, u"", *out, false);
}

// Goes through the text once, so a later item overwrites an earlier one of the same key. attrs is
// not emptied first, which lets a call build on the values of a previous one; a null text just
// empties firstWord.
void ApplyParameterString(const char16_t* text, CString* firstWord, AttrList* attrs) {
  const char16_t* p = text ? text : u"";
  while (IsBlank(*p)) ++p;
  const char16_t* word = p;
  while (*p && !IsBlank(*p)) ++p;
  firstWord->SetString(word, static_cast<int>(p - word));
  while (*p) {
    while (IsBlank(*p)) ++p;
    if (!*p) break;
    const char16_t* keyStart = p;
    while (*p >= u'0' && *p <= u'9') ++p;
    // The key is the leading digits alone; an item such as "abc" has an empty key and matches
    // nothing.
    CString key(keyStart, static_cast<int>(p - keyStart));
    bool hasValue = false;
    CString value;
    if (*p == u'=') {
      hasValue = true;
      const char16_t* v = ++p;
      while (*p && !IsBlank(*p)) ++p;
      value.SetString(v, static_cast<int>(p - v));
    }
    // Whatever else stands in the item is passed over.
    while (*p && !IsBlank(*p)) ++p;
    // Keys 17 and 18 count by their presence, with or without a value, so they are tested before
    // items without a value are dropped.
    if (key == u"17") {
      SetByName(attrs, u"PLAY", u"false");
    } else if (key == u"18") {
      SetByName(attrs, u"LOOP", u"false");
    } else if (!hasValue) {
      // A bare "3" therefore leaves WIDTH alone; p already stands behind the item.
      continue;
    } else if (key == u"0") {
      // An unlisted value still sets ALIGN, to the empty text.
      const char16_t* align = value == u"1"   ? u"LEFT"
                              : value == u"2" ? u"RIGHT"
                              : value == u"3" ? u"TOP"
                              : value == u"4" ? u"BOTTOM"
                                              : u"";
      attrs->SetStringValue(ATTR_ALIGN, align);
    } else if (key == u"1") {
      attrs->SetStringValue(ATTR_BORDER, value);
    } else if (key == u"2") {
      if (value == u"1") {
        // Works on the sizes already in attrs: "3=200 2=1" gives 200%, but in "2=1 3=200" the
        // later item writes a plain 200.
        for (int id : {ATTR_WIDTH, ATTR_HEIGHT}) {
          CString size;
          attrs->GetValueString(id, u"", size);
          if (!size.IsEmpty()) attrs->SetStringValue(id, size + u"%");
        }
      }
    } else if (key == u"3") {
      attrs->SetStringValue(ATTR_WIDTH, value);
    } else if (key == u"4") {
      attrs->SetStringValue(ATTR_HEIGHT, value);
    } else if (key == u"24") {
      // Here an unlisted value changes nothing, unlike for ALIGN.
      const char16_t* quality = value == u"3" ? u"HIGH" : value == u"1" ? u"AUTOLOW" : value == u"0" ? u"LOW" : nullptr;
      if (quality) SetByName(attrs, u"QUALITY", quality);
    } else if (key == u"37") {
      CString colour;
      // The decimal number is rewritten in hex without padding: 255 becomes #ff.
      colour.Format(u"#%x", _wtoi(value));
      SetByName(attrs, u"BGCOLOR", colour);
    }
  }
}
