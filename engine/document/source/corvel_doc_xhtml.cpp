// The DOCTYPE record of a page and its conversion to XHTML 1.0.
#include <string_view>

#include "engine/document/commands/doc_resource_texts.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/tags/tag_library.h"
#include "engine/markup/tags/tag_library_list.h"
#include "engine/markup/tags/tag_library_scope.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/value_pool.h"
#include "engine/model/tag_rules/dtd_info.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/starts_with_no_case.h"
#include "platform/reg/profile.h"

namespace {

constexpr int kConvertToXhtmlOpcode = 21;
constexpr char16_t kXhtmlFramesetDoctype[] =
    u"DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
    u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\"";
constexpr char16_t kXhtmlTransitionalDoctype[] =
    u"DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\"";
constexpr char16_t kXhtmlNamespace[] = u"http://www.w3.org/1999/xhtml";

// Asks whether an entry exists, not whether it has content: an entry holding an empty string
// counts as present. A null run has none.
bool HasInternal(const Run* run, int attrId) { return run && run->internalAttrs.GetValue(attrId, nullptr) != nullptr; }

// A missing attribute and one with an empty value are treated alike. Where an empty value is
// acceptable, as with alt, the code below tests for null instead.
bool IsEmptyValue(const Run* run, int attrId) {
  const char16_t* value = AttrList::GetStringValue(&run->attrs, attrId, nullptr);
  return !value || !*value;
}

bool Contains(const CString& text, std::u16string_view part) {
  return text.View().find(part) != std::u16string_view::npos;
}

using pl::StartsWithNoCase;

CString TrimmedLeft(const char16_t* text) {
  CString form(text);
  form.TrimLeft();
  return form;
}

bool IsLetter(char16_t ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); }

}  // namespace

// The walk of one conversion: every element on entering and leaving it.
class XhtmlConversion {
 public:
  // The counts are the document's own, held by reference, so the caller must set the enabled flag
  // and the lock depth before the walk. The document kind is copied into the scope here, so it has
  // to be final before this object is made.
  XhtmlConversion(CorvelDoc& doc, const RunRange& selection) : doc_(doc), counts_(doc.xhtml_), selection_(selection) {
    scope_.docKind = doc.docTypeInfo_.kind;
    if (doc.docTypeInfo_.documentType) scope_.serverModel = doc.docTypeInfo_.documentType->serverModelName;
  }

  // Visits top's inside; only runs from first to last (document order) are
  // converted, the markers of templates and locks are followed everywhere.
  void Run(::Run* top, const ::Run* first, const ::Run* last) {
    // Without a first run the whole walk is active. Otherwise it begins inactive and only follows
    // markers until the first run is reached.
    bool active = first == nullptr;
    ::Run* run = top->FirstChildRaw();
    while (run) {
      if (run == first) active = true;
      Visit(run, true, active);
      // The child is read after the visit, so a visit may change attributes but must not remove
      // the run or move it elsewhere in the tree.
      if (::Run* child = run->FirstChildRaw()) {
        run = child;
        continue;
      }
      Visit(run, false, active);
      // The walk goes inactive when the last run is left, not when it is entered, so everything
      // inside the last run is still converted.
      if (run == last) active = false;
      // Climbs to the nearest ancestor with a next sibling and makes the leaving visit of each one
      // passed. The top run itself is never visited, and reaching it ends the loop.
      while (run != top && !run->NextRaw()) {
        run = run->parent;
        if (run != top) {
          Visit(run, false, active);
          if (run == last) active = false;
        }
      }
      run = run == top ? nullptr : run->NextRaw();
    }
  }

  // One range edit over the whole walk instead of one per element: on a
  // large flat page each element's own range edit costs a pass over its
  // siblings. Only where nothing is locked, as the region checks must see
  // each change where it is.
  void RunInOneRangeEdit(::Run* top, const RunRange& range) {
    doc_.BeginRangeEdit(range);
    // While this is set, Touch opens no edit of its own, so the changes of all elements fall into
    // the one range edit around the walk.
    wholeRangeOpen_ = true;
    Run(top, nullptr, nullptr);
    wholeRangeOpen_ = false;
    doc_.CommitRangeEdit(selection_, 1, 0);
  }

  // The run itself and everything inside it.
  void RunWithin(::Run* run) {
    // Run skips the run it is given, so its entering and leaving visits are made here.
    Visit(run, true, true);
    Run(run, nullptr, nullptr);
    Visit(run, false, true);
  }

 private:
  void Visit(::Run* run, bool entering, bool active) {
    if (!run->IsTagged()) return;
    // Both visits turn conversion off. In a template or an instance it is then on just between
    // entering and leaving an editable region. A page without such markers keeps the value set by
    // the caller.
    if (run->tag == TAG_QV_TEMPLATE || run->tag == TAG_QVTINSTANCE_FILEINSTANCE) {
      counts_.enabled = false;
      return;
    }
    if (doc_.IsEditableRegionRun(run)) {
      counts_.enabled = entering;
      return;
    }
    const char16_t* name = TagIdToName(run->tag);
    const std::u16string_view tag = name ? name : u"";
    // Each marker is visited twice, on entering and on leaving, so counting happens on entering
    // alone. Two begin markers and one end marker leave a depth of 1, which is still locked. An
    // end marker without a beginning does not take the depth below zero.
    if (StartsWithNoCase(tag, u"QV:BEGINLOCK")) {
      if (entering) ++counts_.lockDepth;
      return;
    }
    if (StartsWithNoCase(tag, u"QV:ENDLOCK")) {
      if (entering && counts_.lockDepth > 0) --counts_.lockDepth;
      return;
    }
    // This test comes after the marker handling on purpose: markers before the first run decide
    // whether the first run is locked or editable.
    if (!entering || !active || counts_.lockDepth > 0 || !counts_.enabled) return;
    const TagInfo* info = GetTagLibraryRegistry().GetTagInfo(scope_, run->tag);
    // An element that the tag library does not know keeps its tags and attribute spelling, but
    // still gets the general additions of ConvertAny.
    if (info) ConvertKnown(run, *info);
    ConvertAny(run);
    // Set by the first change to this element, so an element that needed nothing leaves no edit
    // behind, and several changes to one element share a single edit.
    if (touched_) {
      doc_.CommitRangeEdit(selection_, 1, 0);
      touched_ = nullptr;
    }
  }

  // Before the first change of an element (unless in place) the element is
  // put in a range edit, so that undoing the conversion restores all of it.
  void Touch(::Run* run) {
    // A second change to the same element finds its edit already open. In place no edit is opened
    // at all.
    if (counts_.inPlace || wholeRangeOpen_ || touched_ == run) return;
    RunRange range;
    range.SetRunSpan(run, run);
    doc_.BeginRangeEdit(range);
    touched_ = run;
  }

  template <class Fn>
  void Change(::Run* run, Fn&& change) {
    // The edit must be open before the change is made, or the old state would be missing from it.
    // The count goes up per change and not per element: an element whose start and end tags were
    // both implied adds two.
    Touch(run);
    change();
    ++counts_.changes;
  }

  void ConvertKnown(::Run* run, const TagInfo& info) {
    // An empty element counts as closed if its kept trailer is a slash or a double hyphen, with or
    // without one blank before it. Anything else, no trailer included, is replaced by a blank and
    // a slash. A missing start tag and a missing slash are mended together and count as one
    // change.
    if (run->kind == RUN_EMPTY_TAG) {
      const char16_t* trailer = run->internalAttrs.GetValue(ATTR_START_TAG_TRAILER, nullptr);
      const std::u16string_view kept = trailer ? trailer : u"";
      const bool closed = kept == u" /" || kept == u"/" || kept == u" --" || kept == u"--";
      if (HasInternal(run, ATTR_OMIT_START_TAG) || !closed) {
        Change(run, [&] {
          run->internalAttrs.Erase(ATTR_OMIT_START_TAG);
          if (!closed) run->internalAttrs.SetString(ATTR_START_TAG_TRAILER, u" /");
        });
      }
    } else if (!KeepsImpliedTags(run)) {
      // XHTML does not allow left-out tags, so the marks that say they were implied are erased.
      if (HasInternal(run, ATTR_OMIT_START_TAG)) Change(run, [&] { run->internalAttrs.Erase(ATTR_OMIT_START_TAG); });
      if (HasInternal(run, ATTR_OMIT_END_TAG)) Change(run, [&] { run->internalAttrs.Erase(ATTR_OMIT_END_TAG); });
    }
    // This follows the step above because it needs its result: an HTML run whose implied start tag
    // has just been made explicit gets the namespace in the same visit. One that stays implied has
    // no tag to carry it.
    if (run->tag == TAG_HTML && !HasInternal(run, ATTR_OMIT_START_TAG) && IsEmptyValue(run, ATTR_XMLNS))
      Change(run, [&] { run->attrs.SetStringValue(ATTR_XMLNS, kXhtmlNamespace); });
    // XHTML writes element names in lower case, so the spelling kept from the source cannot stay.
    for (int attrId : {ATTR_ORIG_START_TAG_NAME, ATTR_ORIG_END_TAG_NAME}) {
      if (HasInternal(run, attrId)) Change(run, [&] { run->internalAttrs.Erase(attrId); });
    }
    ConvertAttributes(run, info);
  }

  // BODY stays implied on a frameset page, and HEAD when converting in place. In a fragment HTML,
  // HEAD and BODY all stay implied, so a piece of markup does not grow into a whole page.
  bool KeepsImpliedTags(const ::Run* run) const {
    if (run->tag == TAG_BODY && doc_.GetFramesetRun()) return true;
    if (run->tag == TAG_HEAD && counts_.inPlace) return true;
    return counts_.fragment && (run->tag == TAG_BODY || run->tag == TAG_HEAD || run->tag == TAG_HTML);
  }

  void ConvertAttributes(::Run* run, const TagInfo& info) {
    const ValidTagInfo& rule = ParsingTagRules().GetDTD().RuleFor(run->tag);
    // The ids are gathered first, as the loop below changes the very list that the cursor walks
    // through.
    std::vector<int> ids;
    const AttrEntry* cursor = run->attrs.entries;
    int id = 0;
    int value = 0;
    while (cursor && AttrList::NextEntry(cursor, &id, &value)) ids.push_back(id);
    for (int attrId : ids) {
      const char16_t* written = run->internalAttrs.GetValue(attrId, nullptr);
      if (written) {
        const CString trimmed = TrimmedLeft(written);
        // An entry whose kept form is blank or does not begin with a letter is not a plain
        // attribute name, and the attribute is passed over entirely.
        if (trimmed.IsEmpty() || !IsLetter(trimmed[0])) continue;
      }
      const bool boolean = (rule.GetAttributeRule(attrId, nullptr).flags & kAttrRuleBoolean) != 0;
      const char16_t* attrName = AttrIdToName(attrId);
      CString lowerName(attrName ? attrName : u"");
      lowerName.MakeLower();
      if (written) {
        CString form(written);
        form.MakeLower();
        // Completes the kept form up to the opening quote. For a boolean attribute "CHECKED"
        // becomes "checked", then gains the equals sign, then the double quote. A form that
        // already ends in a single or double quote keeps it.
        if (boolean && form.Find(u'=') < 0) form += u"=";
        if (form.IsEmpty() || (form[form.GetLength() - 1] != u'"' && form[form.GetLength() - 1] != u'\''))
          form += u"\"";
        if (form != CString(written)) Change(run, [&] { run->internalAttrs.SetString(attrId, form); });
      }
      CString current;
      run->attrs.GetValueString(attrId, u"", current);
      // XHTML has no attributes without a value, so a boolean one gets its own name as value, as
      // in checked="checked". The local copy is updated as well, because the comparison with the
      // permitted values below uses it.
      if (boolean && current != lowerName) {
        Change(run, [&] { run->attrs.SetStringValue(attrId, lowerName); });
        current = lowerName;
      }
      if (run->tag == TAG_A && attrId == ATTR_HREF) EscapeAmpersands(run);
      for (const SmartPointer<AttrInfo>& attrInfo : info.Attributes()) {
        if (attrName && attrInfo->name.CompareNoCase(attrName) == 0) {
          // The library's entries are matched by name without regard to case, and the first match
          // settles it.
          if (attrInfo->IsEnumerated()) MatchEnumeratedCase(run, attrId, current, *attrInfo);
          break;
        }
      }
    }
  }

  // Works on the text kept beside the value and passes the value back unchanged. An HREF without
  // such text is left alone.
  void EscapeAmpersands(::Run* run) {
    CString value;
    run->attrs.GetValueString(ATTR_HREF, u"", value);
    const CString source(ExtraText(run));
    if (source.IsEmpty()) return;
    CString escaped;
    const std::u16string_view text = source.View();
    for (size_t i = 0; i < text.size(); ++i) {
      escaped += text[i];
      // An ampersand already followed by "amp;" is not escaped again: "?a=1&b=2&amp;c=3" becomes
      // "?a=1&amp;b=2&amp;c=3". For an ampersand at the very end, substr starts at the length of
      // the text, which is allowed and gives an empty piece.
      if (text[i] == u'&' && text.substr(i + 1, 4) != u"amp;") escaped += u"amp;";
    }
    if (escaped == source) return;
    Change(run, [&] { run->attrs.SetWithExtra(ATTR_HREF, value, escaped, true); });
  }

  static CString ExtraText(const ::Run* run) {
    const int extraId = run->attrs.LookupExtra(ATTR_HREF, kNoValue);
    return extraId == kNoValue ? CString() : CString(ValuePool::GetString(extraId, u""));
  }

  void MatchEnumeratedCase(::Run* run, int attrId, const CString& value, const AttrInfo& attrInfo) {
    // An exact match is looked for through the whole list before case is ignored, so a value that
    // is already right is never swapped for an entry differing in case. With "left" permitted,
    // "LEFT" becomes "left"; a value matching nothing stays.
    for (const CString& permitted : attrInfo.permittedValues) {
      if (permitted == value) return;
    }
    for (const CString& permitted : attrInfo.permittedValues) {
      if (permitted.CompareNoCase(value) == 0) {
        Change(run, [&] { run->attrs.SetStringValue(attrId, permitted); });
        return;
      }
    }
  }

  void ConvertAny(::Run* run) {
    const int tag = run->tag;
    if ((tag == TAG_A || tag == TAG_APPLET || tag == TAG_FORM || tag == TAG_FRAME || tag == TAG_IFRAME ||
         tag == TAG_IMG || tag == TAG_MAP) &&
        !IsEmptyValue(run, ATTR_NAME) && IsEmptyValue(run, ATTR_ID)) {
      // The name is copied out before the attribute list it came from is changed.
      const CString name(AttrList::GetStringValue(&run->attrs, ATTR_NAME, u""));
      Change(run, [&] { run->attrs.SetStringValue(ATTR_ID, name); });
    }
    // Comes after the step that copies a name into the id, so a map is counted only when it had
    // neither.
    if (tag == TAG_MAP && IsEmptyValue(run, ATTR_ID)) ++counts_.mapsWithoutId;
    // Tests for null, so an image with an empty alt is not reported. Images, areas and styles are
    // counted and not mended, since the missing text has to come from the user.
    if (tag == TAG_IMG && !AttrList::GetStringValue(&run->attrs, ATTR_ALT, nullptr)) ++counts_.imagesWithoutAlt;
    if (tag == TAG_SCRIPT) {
      const bool noType = IsEmptyValue(run, ATTR_TYPE);
      if (!IsEmptyValue(run, ATTR_LANGUAGE) && noType) {
        const CString language(AttrList::GetStringValue(&run->attrs, ATTR_LANGUAGE, u""));
        CString type = u"text/";
        bool named = false;
        // Matching the beginning drops a version: "JavaScript1.2" gives "text/javascript". A
        // language that is not listed is appended as written. A script that has a type is left
        // alone, and one with neither type nor language is counted.
        for (const char16_t* word : {u"javascript", u"vbscript", u"tcl"}) {
          if (StartsWithNoCase(language.View(), word)) {
            type += word;
            named = true;
            break;
          }
        }
        if (!named) type += language;
        Change(run, [&] { run->attrs.SetStringValue(ATTR_TYPE, type); });
      } else if (noType) {
        ++counts_.scriptsWithoutType;
      }
    }
    if (tag == TAG_STYLE && !AttrList::GetStringValue(&run->attrs, ATTR_TYPE, nullptr)) ++counts_.stylesWithoutType;
    if (tag == TAG_AREA && !AttrList::GetStringValue(&run->attrs, ATTR_ALT, nullptr)) ++counts_.areasWithoutAlt;
    // The older attribute stays beside the new one, and an xml:lang that already has a value is
    // not overwritten.
    if (!IsEmptyValue(run, ATTR_LANG) && IsEmptyValue(run, ATTR_XML_LANG)) {
      const CString lang(AttrList::GetStringValue(&run->attrs, ATTR_LANG, u""));
      Change(run, [&] { run->attrs.SetStringValue(ATTR_XML_LANG, lang); });
    }
  }

  CorvelDoc& doc_;
  CorvelDoc::XhtmlCounts& counts_;
  RunRange selection_;
  TagLibraryScope scope_;
  ::Run* touched_ = nullptr;
  // True while RunInOneRangeEdit holds the edit around the whole walk.
  bool wholeRangeOpen_ = false;
};

void CorvelDoc::SetDocTypeInfo(const DocTypeInfo& record) {
  // Styles depend on the record only where DOCTYPE_LAYOUT_ENGINE is involved: when the kind
  // changes to or from it, or when its version changes. Any other difference is stored without a
  // rebuild.
  const bool changed = (docTypeInfo_.kind == DOCTYPE_LAYOUT_ENGINE) != (record.kind == DOCTYPE_LAYOUT_ENGINE);
  const bool versionChanged =
      docTypeInfo_.majorVersion != record.majorVersion || docTypeInfo_.minorVersion != record.minorVersion;
  docTypeInfo_ = record;
  if (!changed && !(record.kind == DOCTYPE_LAYOUT_ENGINE && versionChanged)) return;
  // Inside an edit the rebuild is only noted, so several changes do not each cost a full one.
  // Outside an edit it is done at once and the note is cleared.
  if (editDepth_ > 0) {
    styleRebuildMode_ = 1;
  } else {
    RebuildAllStyles();
    styleRebuildMode_ = 0;
  }
}

void CorvelDoc::SetDocumentTypeName(const CString& name) {
  documentTypeName_ = name;
  BlankDocumentProfile* found = nullptr;
  for (BlankDocumentProfile* type : GetDocumentTypes()) {
    if (type->id == name) {
      found = type;
      break;
    }
  }
  // A name that matches no profile gives kind 0, while the profile pointer keeps its earlier
  // value.
  const int kind = found ? found->internalType : 0;
  if (kind != docTypeInfo_.kind) {
    // The new kind goes into a copy, because SetDocTypeInfo compares the new record with the
    // current one to decide on the styles. Writing the member directly would hide the difference.
    DocTypeInfo record(docTypeInfo_);
    record.kind = kind;
    SetDocTypeInfo(record);
  }
  if (found) docTypeInfo_.documentType = found;
}

// Unlike SetDocTypeInfo this never rebuilds styles or asks for a rebuild. A null profile keeps the
// current one.
void CorvelDoc::SetDocTypeKind(int kind, BlankDocumentProfile* documentType) {
  docTypeInfo_.kind = kind;
  if (documentType) docTypeInfo_.documentType = documentType;
}

int CorvelDoc::ConvertToXHTML(bool wholeDocument, bool updateCharset, int* mapsWithoutId, int* scriptsWithoutType,
                              int* stylesWithoutType, int* imagesWithoutAlt, int* areasWithoutAlt) {
  // The preference can only withdraw the caller's wish to update the charset. It cannot ask for an
  // update that the caller did not want.
  updateCharset =
      updateCharset && pl::AppProfile().GetProfileBool(u"HTML Preferences", u"Update Charset For XHTML", true);
  RunRange selection;
  GetSelection(&selection);
  BeginEdit(selection, EditDescriptor(kConvertToXhtmlOpcode));
  // Clearing the counts would also lose the fragment flag, which a conversion of the selection
  // still needs from before. A conversion of the whole document works it out anew below.
  const bool fragmentFlag = xhtml_.fragment;
  xhtml_ = XhtmlCounts();
  xhtml_.fragment = fragmentFlag;
  RebuildStructureCache(0);

  const Run* first = nullptr;
  const Run* last = nullptr;
  bool convert = true;
  if (wholeDocument) {
    // A page is a fragment when neither HTML nor BODY has a start tag written in the source. A
    // page holding just "<p>x</p>" qualifies and gets no DOCTYPE, HEAD or title.
    xhtml_.fragment =
        (!html_ || HasInternal(html_, ATTR_OMIT_START_TAG)) && (!body_ || HasInternal(body_, ATTR_OMIT_START_TAG));
    // Must come before the walk is created, since the walk copies the kind to look up tags under
    // the XHTML rules.
    docTypeInfo_.kind = DOCTYPE_XHTML;
    if (!xhtml_.fragment) {
      if (!xmlDeclaration_ && updateCharset) ++xhtml_.changes;
      UpdateCharsetDeclaration(codePage_, updateCharset ? 1 : 0);
      const CString text = frameset_ ? kXhtmlFramesetDoctype : kXhtmlTransitionalDoctype;
      if (docTypeRun_) {
        CString lower(docTypeRun_->AsDirective()->markup);
        lower.MakeLower();
        const bool hasFrameset = Contains(lower, u"frameset");
        // An XHTML declaration stays unless it disagrees with the page about frames, so a Strict
        // one on a page without frames is not turned into Transitional.
        if (!Contains(lower, u"xhtml") || (hasFrameset && !frameset_) || (!hasFrameset && frameset_)) {
          RunRange range;
          range.SetRunSpan(docTypeRun_, docTypeRun_);
          BeginRangeEdit(range);
          docTypeRun_->AsDirective()->markup = text;
          CommitRangeEdit(selection, 1, 0);
          ++xhtml_.changes;
        }
      } else if (Run* directive = factory_.CreateDirective()) {
        directive->tag = kDirectiveDeclaration;
        directive->AsDirective()->markup = text;
        RunRange range;
        // An XML declaration has to be the first thing in a document, so the DOCTYPE goes after
        // it. Otherwise the DOCTYPE goes to the very start.
        if (xmlDeclaration_ && xmlDeclaration_->parent == root_) {
          range.SetRunSpan(xmlDeclaration_, xmlDeclaration_);
          BeginRangeEdit(range);
          directive->InsertAfterSibling(xmlDeclaration_);
        } else {
          range.Set(root_, kOffsetInsideStart, root_, kOffsetInsideStart, 2);
          BeginRangeEdit(range);
          root_->InsertFirstChild(directive);
        }
        CommitRangeEdit(selection, 1, 0);
        ++xhtml_.changes;
      }
    }
  } else {
    // Only the selection of this document is converted.
    if (!selection.type || !selection.IsValid() || !IsInsideRoot(selection)) {
      // The edit is already open, so this does not return. The conversion steps are skipped and
      // the code at the end still closes the edit and fills in the counts.
      convert = false;
    } else {
      first = selection.start.run;
      last = selection.end.run;
    }
  }

  if (convert) {
    // The walk neither resets nor balances these, so a lock left open by an earlier conversion
    // would otherwise keep this one from changing anything.
    xhtml_.lockDepth = 0;
    xhtml_.enabled = true;
    XhtmlConversion walk(*this, selection);
    if (wholeDocument && !regions_->HasLockedRegions()) {
      walk.RunInOneRangeEdit(root_, WholeRoot());
    } else {
      walk.Run(root_, first, last);
    }
  }

  if (convert && wholeDocument && !xhtml_.fragment) {
    // The runs cached before the walk are looked up again, as the tests below depend on HEAD, HTML
    // and the title being current.
    RebuildStructureCache(0);
    // A template instance's markers may stand between HTML and its HEAD.
    bool headInHtml = false;
    for (const Run* at = head_ ? head_->parent : nullptr; at && !headInHtml; at = at->parent) headInHtml = at == html_;
    if (!headInHtml) {
      if (Run* head = factory_.CreateElement(TAG_HEAD, nullptr, nullptr)) {
        RunRange range;
        range.Set(html_, kOffsetInsideStart, html_, kOffsetInsideStart, 2);
        BeginRangeEdit(range);
        html_->InsertFirstChild(head);
        // Set by hand because the title step reads it before the cache is next rebuilt.
        head_ = head;
        CommitRangeEdit(selection, 1, 0);
        ++xhtml_.changes;
      }
    }
    if (head_ && !HasInternal(head_, ATTR_OMIT_START_TAG) && !title_) {
      Run* parent = head_;
      // In an instance, content outside the editable regions belongs to the template, so the title
      // goes into the first editable region directly inside HEAD. If there is none, HEAD itself
      // takes it.
      if (IsTemplateInstance()) {
        for (Run* child = head_->FirstChildRaw(); child; child = child->NextRaw()) {
          if (IsEditableRegionRun(child)) {
            parent = child;
            break;
          }
        }
      }
      if (parent->kind == RUN_ELEMENT || parent->kind == RUN_CONTAINER) {
        Run* title = factory_.CreateElement(TAG_TITLE, nullptr, nullptr);
        Run* text = title ? factory_.CreateText(0) : nullptr;
        if (text) {
          const CString words = LoadDocResourceText(kDefaultTitleStringId);
          text->InsertText(0, words, words.GetLength());
          // The title is complete before it enters the tree, so the range edit covers one
          // insertion.
          title->AppendChild(text);
          RunRange range;
          range.Set(parent, kOffsetInsideStart, parent, kOffsetInsideStart, 2);
          BeginRangeEdit(range);
          parent->InsertFirstChild(title);
          CommitRangeEdit(selection, 1, 0);
          ++xhtml_.changes;
        } else if (title) {
          // Without its text the title was never put into the tree, so nothing else would free it.
          factory_.Free(title);
        }
      }
    }
  }

  RebuildStructureCache(0);
  const RunRange caret = BodyCaret();
  // A range edit around no change at all, committed with a caret in the body. The caret is taken
  // after the rebuild, so it reflects the tree as converted.
  BeginRangeEdit(caret);
  CommitRangeEdit(caret, 1, 0);
  EndEdit();
  if (mapsWithoutId) *mapsWithoutId = xhtml_.mapsWithoutId;
  if (scriptsWithoutType) *scriptsWithoutType = xhtml_.scriptsWithoutType;
  if (stylesWithoutType) *stylesWithoutType = xhtml_.stylesWithoutType;
  if (imagesWithoutAlt) *imagesWithoutAlt = xhtml_.imagesWithoutAlt;
  if (areasWithoutAlt) *areasWithoutAlt = xhtml_.areasWithoutAlt;
  return xhtml_.changes;
}

// Converts one run and its content without opening any edit, so undo is up to the caller. The
// fragment flag is used as it stands, and only the change count, the lock depth and the enabled
// flag are started afresh. A null run gives 0.
int CorvelDoc::ConvertFragmentToXHTML(Run* run) {
  if (!run) return 0;
  xhtml_.inPlace = true;
  xhtml_.enabled = true;
  xhtml_.changes = 0;
  xhtml_.lockDepth = 0;
  RunRange none;
  XhtmlConversion walk(*this, none);
  walk.RunWithin(run);
  return xhtml_.changes;
}
