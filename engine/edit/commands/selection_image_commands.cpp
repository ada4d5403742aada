// The image-size command of the selection command object: new WIDTH and
// HEIGHT for an image, with the areas of its map scaled to match, as one
// step.
#include <algorithm>
#include <vector>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/commands/image_map_links.h"
#include "engine/edit/commands/image_map_names.h"
#include "engine/edit/commands/image_resampling.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/edit_opcodes.h"
#include "engine/edit/edit_run_queries.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/documents/doc_type_info.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/selection/image_map_selection.h"
#include "engine/model/selection/selection_iterator.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kOpcodeSetHeightChecked = 214;
constexpr int kOpcodeSetWidthChecked = 216;
constexpr int kOpcodeResizeSelection = 182;
constexpr int kOpcodeAddMapArea = 54;
constexpr UINT kMapPasteRefusedStringId = 8601;

// The word "dontset", in either case, asks for a dimension to be left alone. It differs from an
// empty request, which counts as a change when the image has the attribute.
bool IsDontSet(const CString& value) { return value.CompareNoCase(u"dontset") == 0; }

// A plain count of pixels: digits only ("50%" and "10.5" are not).
bool PixelCount(const CString& text, int* pixels) {
  // Nine digits at most keep the value at or below 999999999, so the multiplication by ten below
  // cannot overflow a 32-bit int.
  if (text.IsEmpty() || text.GetLength() > 9) return false;
  int value = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text.GetAt(i);
    // A sign, a space, a percent sign or a point ends the parse here, and the caller's variable
    // keeps what it held.
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  *pixels = value;
  // Zero is not accepted as a size, so a count that passes can be used as a divisor in
  // ScaleFactor. A text such as "0" has still stored 0 in the caller's variable by now.
  return value > 0;
}

// The request for one dimension: whether it changes the attribute.
bool Changes(const Run* image, int attrId, const CString& requested) {
  if (IsDontSet(requested)) return false;
  // An empty request for an attribute the image does not have would change nothing, so it must not
  // open a step.
  if (!image->GetAttribute(attrId, nullptr, false)) return !requested.IsEmpty();
  // Letter case is ignored here: a request of "50PX" on an image that has "50px" is no change.
  return AttributeOf(image, attrId).CompareNoCase(requested) != 0;
}

// Takes the requests after "dontset" has been turned into an empty string. Two values give the
// two-argument resize step; a single value gives the width or the height step with that value as
// its one argument.
EditDescriptor SizeDescriptor(const CString& width, const CString& height) {
  if (!width.IsEmpty() && !height.IsEmpty()) {
    EditDescriptor descriptor(kOpcodeResizeSelection);
    descriptor.FormatScript(2, {EditScriptArg(width), EditScriptArg(height)});
    return descriptor;
  }
  EditDescriptor descriptor(width.IsEmpty() ? kOpcodeSetHeightChecked : kOpcodeSetWidthChecked);
  descriptor.FormatScript(1, {EditScriptArg(width.IsEmpty() ? height : width)});
  return descriptor;
}

// Collects the areas in document order and descends into containers, so an AREA nested inside
// other markup of the map is found as well. The runs stay the document's; the list merely points
// at them.
std::vector<Run*> AreasOf(Run* map) {
  std::vector<Run*> areas;
  for (Run* run = map->FirstChildRaw(); run; run = run->NextRaw()) {
    if (run->IsTagged() && run->tag == TAG_AREA) areas.push_back(run);
    if (run->IsContainer())
      for (Run* inner : AreasOf(run)) areas.push_back(inner);
  }
  return areas;
}

// The extent of the map's areas along one axis (0 for x, 1 for y), for an
// image whose old size the page does not give.
int MapExtent(const std::vector<Run*>& areas, int axis) {
  // Numbers at even positions belong to x and those at odd positions to y. For "10,20,110,220"
  // axis 0 sees 10 and 110 and gives 110, while axis 1 sees 20 and 220 and gives 220. Without any
  // number the extent stays 0, which ScaleFactor treats as an unknown size.
  int extent = 0;
  for (Run* area : areas) {
    const CString coords = AttributeOf(area, ATTR_COORDS);
    int index = 0;
    int value = 0;
    bool inNumber = false;
    for (int i = 0; i <= coords.GetLength(); ++i) {
      // The loop runs one step past the text and reads a comma there, so that a number ending the
      // string is closed and counted like the others.
      const char16_t c = i < coords.GetLength() ? coords.GetAt(i) : u',';
      if (c >= u'0' && c <= u'9') {
        value = value * 10 + (c - u'0');
        inNumber = true;
      } else if (inNumber) {
        if (index % 2 == axis) extent = std::max(extent, value);
        // The position advances when a number ends, not at each separator, so ", " between two
        // numbers still counts as one step.
        ++index;
        value = 0;
        inNumber = false;
      }
    }
  }
  return extent;
}

// new / old when the dimension changed to a pixel count and the old size is
// known, else 0 (the axis keeps its coordinates).
double ScaleFactor(bool changed, const CString& oldText, const CString& newText, int extent) {
  // From width "200" to "100" the factor is 0.5. With an old width of "50%" and areas reaching to
  // 110, a new width of "220" gives 220 / 110 = 2.
  int newPixels = 0;
  if (!changed || !PixelCount(newText, &newPixels)) return 0;
  int oldPixels = 0;
  // The test covers a missing, relative or zero old size alike. The extent replaces whatever
  // PixelCount left behind.
  if (!PixelCount(oldText, &oldPixels)) oldPixels = extent;
  return oldPixels > 0 ? static_cast<double>(newPixels) / oldPixels : 0;
}

}  // namespace

// Decides first what changes, then opens the step, resamples the file if asked, scales the areas
// and finally writes the attributes, so one undo covers the markup changes together. Answers 1
// once the step has been made, and 0 when nothing would change or the step does not open.
int SelectionCommand::SetImageSize(const RunRange& range, Run* image, const CString& widthRequest,
                                   const CString& heightRequest) {
  if (!image || !image->IsTagged()) return 0;
  const bool widthChanges = Changes(image, ATTR_WIDTH, widthRequest);
  const bool heightChanges = Changes(image, ATTR_HEIGHT, heightRequest);
  if (!widthChanges && !heightChanges) return 0;
  // "dontset" becomes empty from here on. The writes at the end depend on widthChanges and
  // heightChanges, not on emptiness, so an untouched dimension is not mistaken for one requested
  // as empty.
  const CString width = IsDontSet(widthRequest) ? CString() : widthRequest;
  const CString height = IsDontSet(heightRequest) ? CString() : heightRequest;
  // The old values are the divisors for the area scaling, so they are read before the image's
  // attributes are rewritten.
  const CString oldWidth = AttributeOf(image, ATTR_WIDTH);
  const CString oldHeight = AttributeOf(image, ATTR_HEIGHT);

  EditDescriptor descriptor = SizeDescriptor(width, height);
  // Resampling rewrites the file: only for pixel counts, a file of the
  // page's own site the imaging code can write back, and with Ctrl held.
  CString resamplePath;
  int newWidth = 0;
  int newHeight = 0;
  const DocumentCommandServices& services = GetDocumentCommandServices();
  // Both dimensions must be pixel counts, since the file needs a definite new size. The Ctrl hook
  // is tested for presence before it is called.
  if (image->tag == TAG_IMG && PixelCount(width, &newWidth) && PixelCount(height, &newHeight) &&
      services.isControlKeyDown && services.isControlKeyDown()) {
    const CString path = ResamplableImagePath(doc_, AttributeOf(image, ATTR_SRC));
    int fileWidth = 0;
    int fileHeight = 0;
    // The size of the file is needed for the undo script, so a file whose size cannot be read is
    // not resampled either.
    if (!path.IsEmpty() && IsEditableImageFileType(path) && ImageFileAcceptsResampling(path) &&
        ImageFileSize(path, &fileWidth, &fileHeight)) {
      resamplePath = path;
      descriptor.SetLabel(CString());
      CString back;
      // Undo goes back to the measured size of the file, not to the old attributes. A 200 by 100
      // file set to 100 by 50 gets resampleGraphic( 200, 100 ) for undo and resampleGraphic( 100,
      // 50 ) for redo.
      back.Format(u"tl.getDocumentDOM().resampleGraphic( %d, %d );", fileWidth, fileHeight);
      CString forward;
      forward.Format(u"tl.getDocumentDOM().resampleGraphic( %s, %s );", width.GetString(), height.GetString());
      // The scripts have to be on the descriptor before OpenEdit receives it below.
      descriptor.SetAfterUndoScript(back);
      descriptor.SetAfterRedoScript(forward);
    }
  }
  // The step opens first: a file resampled for a step that never opened
  // would no longer match the page.
  if (!OpenEdit(range, descriptor, false, true)) return 0;
  if (!resamplePath.IsEmpty()) ResampleImageFile(resamplePath, newWidth, newHeight);
  if (Run* map = FindMapByName(doc_, AttributeOf(image, ATTR_USEMAP));
      map && !AttributeOf(image, ATTR_USEMAP).IsEmpty()) {
    // The areas are gathered once and serve both for measuring the old extent and for the
    // rewriting, so the extents come from coordinates not yet scaled.
    const std::vector<Run*> areas = AreasOf(map);
    const double scaleX = ScaleFactor(widthChanges, oldWidth, width, MapExtent(areas, 0));
    const double scaleY = ScaleFactor(heightChanges, oldHeight, height, MapExtent(areas, 1));
    // One factor may be 0 while the other is not: setting just the width scales x and passes 0 for
    // y. When both are 0 the map is left alone.
    if (scaleX > 0 || scaleY > 0) {
      for (Run* area : areas) {
        const CString coords = AttributeOf(area, ATTR_COORDS);
        const CString scaled = ScaleAreaCoords(coords, AttributeOf(area, ATTR_SHAPE), scaleX, scaleY);
        // Coordinates that come out the same are not written, which spares the step a needless
        // nested edit.
        if (scaled != coords) ::SetAttribute(doc_, range, area, ATTR_COORDS, scaled);
      }
    }
  }
  if (widthChanges) ::SetAttribute(doc_, range, image, ATTR_WIDTH, width);
  if (heightChanges) ::SetAttribute(doc_, range, image, ATTR_HEIGHT, height);
  // The step is closed before translators run, so they see the finished page.
  Close(nullptr);
  doc_.RunTranslatorsIfDue();
  return 1;
}

namespace {

// Accepts a range that starts on the MAP itself or anywhere below it; null tells AddImageMapArea
// that a map may have to be made.
Run* MapAt(const RunRange& range) {
  Run* run = range.start.run;
  if (!run) return nullptr;
  if (run->IsTagged() && run->tag == TAG_MAP) return run;
  return run->FindAncestorWithTag(TAG_MAP);
}

// A new empty MAP named name (and with that id in an XHTML page), placed
// right after the image, or at the end of BODY when the image lies in a
// table outside a template region; null when it cannot be placed.
Run* InsertMap(CorvelDoc& doc, Run* image, const CString& name) {
  RunRange at;
  const bool besideImage =
      !image->FindAncestorWithTag(TAG_TABLE) || (doc.IsTemplateInstance() && image->IsInTemplateRegion());
  if (besideImage) {
    at.Set(image, kOffsetAfter, image, kOffsetAfter, 2);
  } else if (Run* body = doc.GetBodyRun()) {
    at.Set(body, kOffsetInsideEnd, body, kOffsetInsideEnd, 2);
  } else {
    return nullptr;
  }
  AttrList attributes;
  attributes.Init();
  attributes.SetCStringValue(ATTR_NAME, name);
  if (doc.GetDocTypeInfo().kind == DOCTYPE_XHTML) attributes.SetCStringValue(ATTR_ID, name);
  Run* map = doc.GetRunFactory().CreateElement(TAG_MAP, &attributes, nullptr);
  // The attribute list is freed before the result is tested, so a failed creation does not leak
  // it.
  attributes.Free();
  if (!map) return nullptr;
  // Until the insertion succeeds the new run belongs to this function, which must free it on
  // failure.
  if (FAILED(doc.InsertRunAtRange(at, map, 0, 1))) {
    doc.GetRunFactory().Free(map);
    return nullptr;
  }
  return map;
}

}  // namespace

// The step opens before the map is looked up, because making a map, linking the image to it and
// adding the area have to be undone together. mapRange is also an output: it moves to the inside
// end of a newly made map. Answers 1 when the area was inserted.
int SelectionCommand::AddImageMapArea(const RunRange& imageRange, RunRange& mapRange, const AttrList& areaAttributes) {
  if (!OpenEdit(imageRange, EditDescriptor(kOpcodeAddMapArea), false, true)) return 0;
  Run* map = MapAt(mapRange);
  Run* image = imageRange.start.run;
  if (!map && image && image->IsTagged() && image->tag == TAG_IMG) {
    // An image that already names a map in USEMAP keeps that name, so its reference stays valid.
    // Otherwise a unique name is made, starting from the image's NAME.
    CString name = StripMapHash(AttributeOf(image, ATTR_USEMAP));
    if (name.IsEmpty()) name = MakeUniqueMapName(doc_, AttributeOf(image, ATTR_NAME), nullptr);
    if (InsertMap(doc_, image, name)) {
      LinkImageToMap(doc_, image, name);
      // The map is looked up by name after linking, which also confirms that the image's reference
      // can be resolved.
      map = FindMapByName(doc_, name);
      if (map) mapRange.Set(map, kOffsetInsideEnd, map, kOffsetInsideEnd, 2);
    }
  }
  int answer = 0;
  if (map) {
    // AREA requires ALT in HTML 4 and XHTML alike, and an XHTML page closes
    // its empty elements: the new hotspot keeps the page valid.
    AttrList attributes;
    attributes.Init();
    // The caller's list is const, so a missing ALT is added to a copy; an ALT the caller gave is
    // kept.
    attributes.CopyFrom(areaAttributes);
    if (!AttrList::GetStringValue(&attributes, ATTR_ALT, nullptr)) attributes.SetStringValue(ATTR_ALT, u"");
    const bool closesEmptyTags = doc_.IsXHTML() || doc_.IsXmlDocument();
    Run* area = doc_.GetRunFactory().CreateEmptyTag(TAG_AREA, &attributes, nullptr, closesEmptyTags);
    attributes.Free();
    if (area) {
      // The insertion works on a copy, so the caller gets mapRange back as the map position.
      RunRange at = mapRange;
      if (SUCCEEDED(doc_.InsertRunAtRange(at, area, 0, 1))) {
        answer = 1;
        // If the image is selected with its hotspots, that state is pointed at the map and the new
        // area becomes selected. For other selections the cast gives null and nothing is updated.
        if (auto* state = dynamic_cast<ImageMapSelection*>(imageRange.GetObjectSelectionData(0))) {
          state->mapRun = map;
          state->SetSelected(area, 1);
        }
      } else
        doc_.GetRunFactory().Free(area);
    }
  }
  Close(nullptr);
  return answer;
}

// lists[i] belongs to the i-th part the selection iterator yields. Too few lists refuse the whole
// command before any edit; surplus lists are ignored. Answers 1 once the parts have been walked,
// even if some were skipped.
int SelectionCommand::SetObjectAttributeLists(const RunRange& range, const AttrList* lists, int count,
                                              const EditDescriptor& descriptor) {
  std::vector<RunRange> parts;
  SelectionIterator iterator(range);
  for (RunRange part; iterator.Iterate(&part, doc_.GetLockedRegionSet());) parts.push_back(part);
  if (parts.empty() || !lists || count < static_cast<int>(parts.size())) return 0;
  bool opened = false;
  // An outer step is opened for an object selection unless one is already active; only a step
  // opened here is closed here.
  if (!active_ && range.QuerySelectedObject(0)) {
    if (!OpenEdit(range, descriptor, false, false)) return 0;
    opened = true;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    Run* run = parts[i].start.run;
    // A part that is skipped still uses up its index, which keeps the remaining lists matched to
    // their parts.
    if (!run || !run->IsTagged() || FAILED(doc_.BeginEdit(parts[i], descriptor))) continue;
    RunRange span;
    span.SetRunSpan(run, run);
    // The attributes are written straight into the run, so the change has to lie between
    // BeginRangeEdit and CommitRangeEdit for the document to learn of it.
    doc_.BeginRangeEdit(span);
    run->attrs.CopyFrom(lists[i]);
    doc_.CommitRangeEdit(span, 1, 0);
    doc_.EndEdit();
  }
  if (opened) Close(nullptr);
  return 1;
}

// Answers 1 when the paste has been dealt with, which includes the refusal shown to the user, and
// 0 when this command does not apply to the selection or the fragment.
int SelectionCommand::PasteImageMap(const RunRange& range, Run* fragment) {
  if (!fragment) return 0;
  // Renaming comes first, so that the name taken from the fragment below is already the one the
  // page will use.
  RenamePastedMaps(doc_, fragment, &range);
  auto* state = dynamic_cast<ImageMapSelection*>(range.GetObjectSelectionData(0));
  if (!state || !state->IsImageSelection()) return 0;
  Run* image = range.start.run;
  CString name;
  if (!state->TakePastedMap(fragment, name)) {
    // A fragment without a usable map gets a message when the state has several parts; otherwise
    // the 0 leaves the paste to the caller.
    if (!state->HasSeveralParts()) return 0;
    CString text;
    if (!text.LoadString(kMapPasteRefusedStringId)) text = u"The clipboard content cannot be pasted into an image map.";
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return 1;
  }
  if (SUCCEEDED(doc_.BeginEdit(range, EditDescriptor(kOpcodeClipPaste)))) {
    const CString usemap = AttributeOf(image, ATTR_USEMAP);
    // An image with a map of its own receives the pasted areas in that map. Without one, the whole
    // fragment goes in after the image, which is then linked to the pasted map by name.
    if (Run* map = usemap.IsEmpty() ? nullptr : FindMapByName(doc_, usemap)) {
      state->mapRun = map;
      RunRange span;
      span.SetRunSpan(map, map);
      doc_.BeginRangeEdit(span);
      state->AddTakenAreas(doc_.GetRunFactory());
      doc_.CommitRangeEdit(span, 1, 0);
    } else {
      RunRange after;
      after.Set(range.end.run, kOffsetAfter, range.end.run, kOffsetAfter, 2);
      if (SUCCEEDED(PasteRunTree(doc_, after, fragment, false, 0, 1, CString()))) LinkImageToMap(doc_, image, name);
    }
    doc_.EndEdit();
  }
  doc_.GetRunFactory().FreeChildren(fragment);
  return 1;
}
