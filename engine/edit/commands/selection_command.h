// SelectionCommand: the command object through which the editing view, the
// script layer and the page dialogs apply one formatting command to the
// current selection of a page, or ask what formatting it has. A selection of
// many ranges (marked table cells, areas of a map) is walked range by range
// inside one edit, so the whole command is one undoable step.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class EditDescriptor;
class ViewItemTableState;
struct AttrList;

// Where the application's current selection is: its document and range.
class ICurrentSelection {
 public:
  virtual ~ICurrentSelection() = default;
  // False when there is no current selection.
  virtual bool Get(CorvelDoc** doc, RunRange* range) = 0;
};

class SelectionCommand {
 public:
  // selection (may be null) reports the application's current selection;
  // without one the document's own selection stands for it.
  explicit SelectionCommand(CorvelDoc& doc, ICurrentSelection* selection = nullptr);
  SelectionCommand(const SelectionCommand&) = delete;
  SelectionCommand& operator=(const SelectionCommand&) = delete;
  ~SelectionCommand();

  // ---- the bracket ----
  // Opens one step over an object selection (or always with force); 1 when
  // the caller may go on, 0 when the step could not be opened or one is
  // already open.
  int OpenEdit(const RunRange& range, const EditDescriptor& descriptor, bool snapshotAtOpen, bool force);
  // Commits range (the record's own when null) and ends the step.
  int Close(const RunRange* range);
  bool IsActive() const { return active_; }

  // ---- queries: 0 not set, 1 set alike over the selection, 2 mixed ----
  int GetParagraphFormat(const RunRange& range, Run** blockRun);
  bool IsListFormat(const RunRange& range, int listTag);
  // code: 1 not set, 2 left, 3 center, 4 right, 5 justify.
  int HasAlignment(const RunRange& range, int code);
  int GetFontFace(const RunRange& range, CString& face, bool emptyMatches);
  bool GetFontSize(const RunRange& range, CString& size);
  bool GetFontColor(const RunRange& range, CString& color);
  int HasCharacterMarkup(const RunRange& range, int tag);
  // The preferred tag of the pair B/STRONG or I/EM, then its twin.
  int QueryCharacterMarkup(const RunRange& range, int tag);
  int GetClassName(const RunRange& range, CString& className);
  // The class of the marked cells, or of their rows when whole rows are
  // marked; 0 when they disagree.
  int GetCellsClassName(const RunRange& range, const ViewItemTableState& cells, CString& className);

  // ---- commands: 1 when at least one range was walked ----
  int SetParagraphFormat(const RunRange& range, int tag);
  int ToggleList(const RunRange& range, int listTag);
  int Indent(const RunRange& range);
  int Outdent(const RunRange& range);
  // code: 0 left, 1 center, 2 right, 3 none, 4 justify.
  int SetAlignment(const RunRange& range, int code);
  int ApplyFontAttribute(const RunRange& range, int tag, int attrId, const CString& value, bool force, bool useCss);
  int RemoveFontAttribute(const RunRange& range, int tag, int attrId, bool useCss);
  int ApplyCharacterMarkup(const RunRange& range, int tag, bool force);
  int RemoveCharacterMarkup(const RunRange& range, int tag, bool alsoCss);
  // Bold on also takes the twin tag (STRONG for B) out of what it covers.
  int ToggleCharacterMarkupOn(const RunRange& range, int tag, bool force);
  int ToggleCharacterMarkupOff(const RunRange& range, int tag);

  // ---- table commands ----
  // The attributes common to the cells of the selection ("NOT MATCHING"
  // where they differ), the common cell tag (TD when mixed); 0 when the
  // first range has no cell.
  int GetCommonCellAttributes(const RunRange& range, AttrList& combined, int* cellTag, bool* mixedTags);
  // The spans of the one cell at the range, or of the one marked cell; 0
  // without exactly one.
  int GetCellSpans(const RunRange& range, unsigned* rowSpan, unsigned* colSpan);
  bool CanInsertTableRows(const RunRange& range);
  bool CanInsertTableColumns(const RunRange& range);
  // 1 when lines were inserted next to the marked cells as one step; at a
  // caret or range in a cell the document inserts them and the answer is 0.
  int InsertTableRows(const RunRange& range, int count, bool before);
  int InsertTableColumns(const RunRange& range, int count, bool before);
  // The marked block becomes its top-left cell, which stays marked.
  int MergeTableCells(const RunRange& range);
  // Into extraCount + 1 columns or rows.
  void SplitTableCell(const RunRange& range, bool intoColumns, int extraCount);
  int SetTableCellTag(const RunRange& range, int tag);
  // On the marked cells (all of them with markWholeTable, which stay marked),
  // else on the cell at the range.
  int SetTableCellAttribute(const RunRange& range, int attrId, const CString& value, int flags, bool markWholeTable);
  // On the selected object(s); marked cells go to SetTableCellAttribute.
  int SetAttribute(const RunRange& range, int attrId, const CString& value, const RunRange& bracketRange);
  // forceSet keeps an empty value instead of removing the attribute.
  int SetAttributeChecked(const RunRange& range, int attrId, const CString& value, int flags, bool forceSet);

  // ---- links ----
  // The attribute of the link that every range lies in, alike (case
  // included) over all of them; inLink tells whether the ranges lay in links.
  bool GetLinkAttribute(const RunRange& range, int attrId, CString& value, bool* inLink);
  // HREF and TARGET of the link at the range; a range in a link grows to the
  // whole link.
  bool GetLinkHrefAndTarget(RunRange& range, CString& href, CString& target);
  // HREF or TARGET on the links of the ranges; text in no link is linked.
  // An empty HREF removes the links, reporting whether attributes other than
  // HREF, TARGET and NAME went with them. 1 when a range lay in a link.
  int SetLinkAttribute(const RunRange& range, int attrId, const CString& value, bool* otherAttributesLeft);
  // One step: text (when given and not the range's own) replaces the range,
  // then the link gets href and target. widen takes the whole present link.
  void ApplyLink(bool widen, const CString& text, const RunRange& range, const CString& href, const CString& target);
  void ApplyLinkToWholeLink(const CString& text, const RunRange& range, const CString& href, const CString& target) {
    ApplyLink(true, text, range, href, target);
  }
  void ApplyLinkToRange(const CString& text, const RunRange& range, const CString& href, const CString& target) {
    ApplyLink(false, text, range, href, target);
  }

  // ---- images ----
  // WIDTH and HEIGHT of the image: "dontset" leaves a dimension as it is, an
  // empty text removes it. The areas of the image's map scale with it in the
  // same step. 0 when nothing changes or the step cannot be opened.
  int SetImageSize(const RunRange& range, Run* image, const CString& width, const CString& height);
  // One step: an AREA with the attributes goes at mapRange, in a map;
  // without a map there, the image's map is made (named by its USEMAP, else
  // a free name from its NAME) right after the image, or at the end of BODY
  // for an image in a table, the image points at it, and mapRange becomes
  // the inside end of the new map. 1 when the area was inserted.
  int AddImageMapArea(const RunRange& imageRange, RunRange& mapRange, const AttrList& areaAttributes);
  // The i-th range of the selection has its start run's attributes
  // replaced by lists[i], in one step. 0, with nothing changed, when fewer
  // lists than ranges are given or no range was walked.
  int SetObjectAttributeLists(const RunRange& range, const AttrList* lists, int count,
                              const EditDescriptor& descriptor);
  // Before fragment is pasted at range, its maps take names and ids the
  // page has free (its images following), whatever comes next. Onto an image
  // selected whole that takes the fragment's map: the map's areas join the
  // image's map (or, without one, the map goes after the image, which then
  // points at it) in one step, the fragment is emptied, and the answer is 1.
  // 1 as well when the image has hotspots selected and the content cannot
  // join them (the user is told). Otherwise 0: the caller pastes as usual.
  int PasteImageMap(const RunRange& range, Run* fragment);

  // The tag a request uses and its twin (0 when none), by the role's
  // preference for STRONG and EM.
  static void CharacterMarkupTwin(int tag, int* preferred, int* twin);

 private:
  template <class PerRange>
  int Bracketed(const RunRange& range, const EditDescriptor& descriptor, const PerRange& perRange);
  // A wholly selected table (no cell marked) has every cell marked for the
  // command and none after it.
  template <class PerRange>
  int BracketedOverWholeTable(const RunRange& range, const EditDescriptor& descriptor, const PerRange& perRange);
  template <class PerRange>
  void Walk(const RunRange& range, const PerRange& perRange, int* walked);
  bool CurrentSelection(RunRange* range);
  int InsertTableLines(const RunRange& range, int count, bool before, bool rows);
  // A lone IMG linked in a page that is not XHTML Strict gets BORDER 0.
  void GiveLinkedImageNoBorder(const RunRange& part);

  CorvelDoc& doc_;
  ICurrentSelection* selection_;
  bool active_ = false;
  int opcode_ = 0;
  RunRange range_;
  bool snapshotAtOpen_ = false;
};
