/*
 * Runs the view's formatting commands and sets the state of their menu items: character tags,
 * alignment, lists, paragraph formats, indents, fonts, colour, link targets and enclosing tags.
 * kFormatCommands maps id ranges to a pair of functions, one that acts and one that updates the
 * item. The acting functions mostly check what the role allows, then edit through a
 * SelectionCommand built on the view's document and selection. Shared choices, such as writing
 * SPAN styles or FONT tags, come from the program-wide EditingCommandServices slots. The functions
 * after the table answer the same questions for callers outside the menu.
 */
#include "engine/view/commands/format_commands.h"

#include <algorithm>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_set.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/markup/doc_source_formatting.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/commands/link_target_menu.h"
#include "engine/view/commands/list_item_properties.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_manager.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/html_color.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/win_app.h"
#include "platform/menu/menu.h"
#include "platform/win/system/message_box.h"

namespace {

struct CharacterTagEntry {
  UINT id;
  int tag;
};

// The table ends with -1, as the state handlers walk it.
constexpr CharacterTagEntry kCharacterTags[] = {
    {30000, 13},  {30001, 99},  {30002, 244}, {30054, 243}, {30053, 200}, {30052, 72},
    {30058, 120}, {30074, 170}, {30055, 223}, {30067, 112}, {30068, 61},  {30056, 36},
    {30059, 250}, {30057, 201}, {30060, 35},  {30075, 20},  {30061, 193}, {30062, 12},
    {30064, 188}, {30063, 63},  {30065, 4},   {30015, 2},   {30066, 3},   {static_cast<UINT>(-1), 0},
};

// SetAlignment and HasAlignment count differently, so both numbers are kept: for 30004 the value
// to set is 1, but the state to ask for is 3.
struct AlignmentEntry {
  UINT id;
  int value;
  int stateCode;
};
constexpr AlignmentEntry kAlignments[] = {{30003, 0, 2}, {30004, 1, 3}, {30005, 2, 4}, {30014, 4, 5}};
// Given to SetAlignment in place of a value to take the alignment off. It lies in the gap between
// the values 2 and 4 of the table, so it cannot be mistaken for an entry.
constexpr int kRemoveAlignment = 3;
// The state of text without any alignment of its own, which WholeSelectionAligned accepts for the
// entry with value 0.
constexpr int kUnsetAlignmentCode = 1;

struct TagCommand {
  UINT id;
  int tag;
};
// The order matters beyond looking up ids: EnclosingListTag tries the kinds from first to last and
// returns the first that fits.
constexpr TagCommand kListCommands[] = {
    {30037, TAG_OL}, {30038, TAG_UL}, {30092, TAG_DL}, {30093, TAG_MENU}, {30094, TAG_DIR}};
// The first entry stands for no paragraph format. UpdateParagraphFormat finds it by its position,
// so it has to stay first.
constexpr TagCommand kParagraphCommands[] = {{30125, TAG_CONTENT_CDATA},
                                             {30126, TAG_P},
                                             {30127, TAG_H1},
                                             {30128, TAG_H2},
                                             {30129, TAG_H3},
                                             {30130, TAG_H4},
                                             {30131, TAG_H5},
                                             {30132, TAG_H6},
                                             {30133, TAG_BLOCKQUOTE},
                                             {30134, TAG_PRE}};
// A second tag number that the update function treats as BLOCKQUOTE, so that the same menu item is
// ticked for either.
constexpr int kBlockquoteTwinTag = 25;

constexpr UINT kNoListCommand = 32150;
constexpr UINT kIndentCommand = 32008;
constexpr UINT kOutdentCommand = 32009;
constexpr UINT kFirstSizeCommand = 30253;
constexpr UINT kLastSizeCommand = 30274;
constexpr UINT kFirstFaceCommand = 23000;
constexpr UINT kLastFaceCommand = 23499;
constexpr UINT kDefaultFaceCommand = 30281;
constexpr UINT kColourCommand = 30278;
constexpr UINT kApplySourceFormattingCommand = 31406;
constexpr UINT kListItemPropertiesCommand = 32151;
constexpr UINT kNoTargetCommand = kNoLinkTargetItem;
constexpr UINT kLastTargetCommand = kOtherLinkTargetItem;
constexpr UINT kFirstEnclosingTagCommand = 26000;
constexpr UINT kLastEnclosingTagCommand = 26499;
constexpr int kWeightFormatting = 24;
constexpr int kSlantFormatting = 144;
constexpr int kTargetDialogTitle = 2092;
constexpr int kTargetDialogLabel = 4190;
constexpr int kUnchangedLinksText = 4023;
constexpr int kFaceProperty = 36;

// The view's selection, for the commands that compare their range with it.
class ViewSelectionSource : public ICurrentSelection {
 public:
  // Keeps only a reference, so the source must not outlive the view. The functions here create it
  // on the stack next to the command that uses it.
  explicit ViewSelectionSource(CorvelView& view) : view_(view) {}
  // Hands out a copy of the range as it is at the moment of the call. False means there is no
  // document or nothing is selected, type 0 being the empty selection.
  bool Get(CorvelDoc** doc, RunRange* range) override {
    *doc = ViewDocument(view_);
    *range = *view_.GetSelectionRange();
    return *doc && range->type != 0;
  }

 private:
  CorvelView& view_;
};

// An empty slot counts as no, so without the service FONT tags are written.
bool UsesCss() {
  const EditingCommandServices& services = GetEditingCommandServices();
  return services.useCssForCurrentRole && services.useCssForCurrentRole();
}

// An empty slot allows the change, so without roles no formatting is held back.
bool RoleAllows(CorvelView& view, RoleChange change) {
  const auto allows = GetEditingCommandServices().roleAllowsChange;
  return !allows || allows(change, ViewDocument(view));
}

bool IsDecorationTag(int tag) {
  return tag == TAG_B || tag == TAG_I || tag == TAG_U || tag == TAG_STRONG || tag == TAG_EM || tag == TAG_S ||
         tag == TAG_STRIKE;
}

// Bold, italic, underline and their kin follow the role's decoration rule.
bool RoleAllowsTag(CorvelView& view, int tag) {
  return !IsDecorationTag(tag) || RoleAllows(view, RoleChange::kDecoration);
}

// Paragraph formats, alignment, lists and indents are markup, which a
// role kept to text leaves as it is.
bool RoleAllowsLayout(CorvelView& view) { return RoleAllows(view, RoleChange::kElements); }

// Headings and preformatted text are the standard HTML styles a role may
// withhold; plain paragraphs stay.
bool RoleAllowsParagraphFormat(CorvelView& view, int tag) {
  // H1 to H6 are tested as a span, which relies on their tag numbers following one another.
  const bool htmlStyle = (tag >= TAG_H1 && tag <= TAG_H6) || tag == TAG_PRE;
  return RoleAllowsLayout(view) && (!htmlStyle || RoleAllows(view, RoleChange::kHtmlStyles));
}

template <class Body>
void WithSelectionCommand(CorvelView& view, const Body& body) {
  // Without a document the body does not run at all, so what a caller collects in it must already
  // hold a usable default. The range passed on is the view's own, not a copy.
  CorvelDoc* doc = ViewDocument(view);
  if (!doc) return;
  ViewSelectionSource source(view);
  SelectionCommand command(*doc, &source);
  body(command, *view.GetSelectionRange());
}

// Gives 0 for an id outside the table. The callers read that as no tag and leave the document
// alone.
int TagOf(std::span<const TagCommand> table, UINT id) {
  for (const TagCommand& entry : table) {
    if (entry.id == id) return entry.tag;
  }
  return 0;
}

const AlignmentEntry* AlignmentOf(UINT id) {
  for (const AlignmentEntry& entry : kAlignments) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// The tags whose removal can be written as a style, two for weight and two for slant.
bool IsPairTag(int tag) { return tag == TAG_B || tag == TAG_STRONG || tag == TAG_EM || tag == TAG_I; }

// The text of the command's menu item: the document frame's menu, else
// the main window's.
CString MenuTextOf(CorvelView& view, UINT id) {
  // The limit passed below is 255 characters, which leaves room for the terminating zero; a longer
  // label is cut.
  char16_t buffer[256] = {};
  for (CWnd* owner : {static_cast<CWnd*>(view.GetParentFrame()), AfxGetMainWnd()}) {
    // The first window whose menu has a non-empty text for the id wins. A window without a handle
    // or a menu is passed over, and if neither has the item the result is empty.
    HMENU menu = owner && owner->m_hWnd ? ::GetMenu(owner->m_hWnd) : nullptr;
    if (menu && ::GetMenuStringW(menu, id, buffer, 255, MF_BYCOMMAND) > 0)
      return MenuItemValue(CString(buffer), NeighbourInterfaceLanguage() == u"jpn");
  }
  return CString();
}

// Taking a present tag off goes through the styles panel, which writes the
// weight or slant as a style. Until the program has the panel, the tag
// itself comes off: the user can still take bold away.
bool RemovesThroughStylesPanel(const RunRange& range, int tag) {
  // The panel is used only when styles are in use, text is really selected, no single object is
  // selected and the tag is one of the four pair tags. With a caret, or with underline, the tag is
  // toggled directly.
  if (!UsesCss() || !range.IsNonEmpty() || range.QuerySelectedObject(0) || !IsPairTag(tag)) return false;
  if (GetEditingCommandServices().stylesPanelRemoveFormatting) return true;
  NoteEmptySlot("EditingCommandServices.stylesPanelRemoveFormatting");
  return false;
}

void RunCharacterTag(CorvelView& view, UINT id) {
  const int tag = CharacterTagOfCommand(id);
  if (tag == 0 || !RoleAllowsTag(view, tag)) return;
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    // Whether the range has the markup decides the direction: if it is missing, the tag goes on
    // and the function is done. What follows is only about taking it off.
    if (!command.QueryCharacterMarkup(range, tag)) {
      command.ToggleCharacterMarkupOn(range, tag, false);
      return;
    }
    if (RemovesThroughStylesPanel(range, tag)) {
      const int formatting = tag == TAG_B || tag == TAG_STRONG ? kWeightFormatting : kSlantFormatting;
      GetEditingCommandServices().stylesPanelRemoveFormatting(ViewDocument(view), formatting, CString());
      return;
    }
    command.ToggleCharacterMarkupOff(range, tag);
  });
}

void UpdateCharacterTag(CorvelView& view, CCmdUI* ui) {
  if (InHiddenStartFrame(view)) {
    ui->Enable(FALSE);
    return;
  }
  const int tag = CharacterTagOfCommand(ui->m_nID);
  if (!RoleAllowsTag(view, tag)) {
    ui->Enable(FALSE);
    return;
  }
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    // An id without a tag leaves the item unticked, and the query is not made at all.
    const bool present = tag && command.QueryCharacterMarkup(range, tag);
    ui->SetCheck(present ? 1 : 0);
  });
}

bool WholeSelectionAligned(SelectionCommand& command, const RunRange& range, const AlignmentEntry& entry) {
  if (command.HasAlignment(range, entry.stateCode)) return true;
  // Text that was never aligned looks the same as text set to value 0, so 30003 is ticked for
  // state 2 and also for state 1.
  return entry.value == 0 && command.HasAlignment(range, kUnsetAlignmentCode);
}

void RunAlignment(CorvelView& view, UINT id) {
  const AlignmentEntry* entry = AlignmentOf(id);
  if (!entry || !RoleAllowsLayout(view)) return;
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    // Works as a toggle. On centred text 30004 finds state 3 and removes the alignment; otherwise
    // it sets value 1. Only the explicit state counts here, so on text without alignment 30003
    // sets value 0 although its item is already ticked.
    command.SetAlignment(range, command.HasAlignment(range, entry->stateCode) ? kRemoveAlignment : entry->value);
  });
}

void UpdateAlignment(CorvelView& view, CCmdUI* ui) {
  const AlignmentEntry* entry = AlignmentOf(ui->m_nID);
  if (InHiddenStartFrame(view) || !entry || !RoleAllowsLayout(view)) {
    ui->Enable(FALSE);
    return;
  }
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    ui->SetCheck(WholeSelectionAligned(command, range, *entry) ? 1 : 0);
  });
}

void RunList(CorvelView& view, UINT id) {
  const int tag = TagOf(kListCommands, id);
  if (!RoleAllowsLayout(view)) return;
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    // ToggleList also takes the list off when the range already has that kind, which RunNoList
    // relies on.
    if (tag) command.ToggleList(range, tag);
  });
}

void UpdateList(CorvelView& view, CCmdUI* ui) {
  if (InHiddenStartFrame(view) || !RoleAllowsLayout(view)) {
    ui->Enable(FALSE);
    return;
  }
  const int tag = TagOf(kListCommands, ui->m_nID);
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    ui->SetCheck(tag && command.IsListFormat(range, tag) ? 1 : 0);
  });
}

// The first list kind the selection lies in, 0 for none.
int EnclosingListTag(CorvelDoc& doc, const RunRange& range) {
  // The result follows the table and not the nesting: where GetList finds more than one kind for
  // the range, OL is reported before UL.
  for (const TagCommand& entry : kListCommands) {
    Run* list = nullptr;
    if (doc.GetDocState().GetList(range, entry.tag, &list) != 0) return entry.tag;
  }
  return 0;
}

void RunNoList(CorvelView& view, UINT) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc || !RoleAllowsLayout(view)) return;
  // Found before the command is built. Toggling that same kind takes the list away; outside a list
  // the tag is 0 and nothing happens.
  const int tag = EnclosingListTag(*doc, *view.GetSelectionRange());
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    if (tag) command.ToggleList(range, tag);
  });
}

void UpdateNoList(CorvelView& view, CCmdUI* ui) {
  CorvelDoc* doc = ViewDocument(view);
  if (InHiddenStartFrame(view) || !doc || !RoleAllowsLayout(view)) {
    ui->Enable(FALSE);
    return;
  }
  // The item stands for having no list, so it is ticked exactly when no kind is found.
  ui->SetCheck(EnclosingListTag(*doc, *view.GetSelectionRange()) == 0 ? 1 : 0);
}

void RunParagraphFormat(CorvelView& view, UINT id) {
  const int tag = TagOf(kParagraphCommands, id);
  // The role is asked about the requested tag, so a role may allow P while headings and PRE are
  // refused.
  if (!RoleAllowsParagraphFormat(view, tag)) return;
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    if (tag) command.SetParagraphFormat(range, tag);
  });
}

void UpdateParagraphFormat(CorvelView& view, CCmdUI* ui) {
  if (InHiddenStartFrame(view) || !RoleAllowsParagraphFormat(view, TagOf(kParagraphCommands, ui->m_nID))) {
    ui->Enable(FALSE);
    return;
  }
  ui->Enable(TRUE);
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    Run* block = nullptr;
    // The tag counts only when GetParagraphFormat returns 1 and also supplies a block. Otherwise
    // the tag is 0 and no item is ticked.
    int tag = command.GetParagraphFormat(range, &block) == 1 && block ? block->tag : 0;
    if (tag == kBlockquoteTwinTag) tag = TAG_BLOCKQUOTE;
    // The first item is never ticked, even with a matching tag, because it stands for the absence
    // of a format.
    const bool checked = ui->m_nID != kParagraphCommands[0].id && tag && TagOf(kParagraphCommands, ui->m_nID) == tag;
    ui->SetCheck(checked ? 1 : 0);
  });
}

void RunIndent(CorvelView& view, UINT id) {
  if (!RoleAllowsLayout(view)) return;
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    if (id == kIndentCommand) {
      command.Indent(range);
    } else {
      command.Outdent(range);
    }
  });
}

void UpdateIndent(CorvelView& view, CCmdUI* ui) {
  if (InHiddenStartFrame(view) || !RoleAllowsLayout(view)) {
    ui->Enable(FALSE);
    return;
  }
  // Nothing is decided here when the role permits indenting; the update goes on to the next
  // handler in the route.
  ui->ContinueRouting();
}

// SIZE or FACE off the selection: from SPAN elements (their style form)
// first, then from FONT elements, whatever the role writes.
void RemoveFontAttribute(CorvelView& view, int attribute) {
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    command.RemoveFontAttribute(range, TAG_SPAN, attribute, true);
    // The selection is fetched from the view again, because the SPAN pass has just edited the
    // document. Both passes are needed because a selection can contain both forms at once.
    command.RemoveFontAttribute(*view.GetSelectionRange(), TAG_FONT, attribute, false);
  });
}

void SetFontAttribute(CorvelView& view, int attribute, const CString& value) {
  const bool css = UsesCss();
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    // The tag and the last argument have to agree: SPAN goes with the style form, FONT with the
    // plain attribute.
    command.ApplyFontAttribute(range, css ? TAG_SPAN : TAG_FONT, attribute, value, false, css);
  });
}

void RunFontSize(CorvelView& view, UINT id) {
  if (!RoleAllows(view, RoleChange::kFonts)) return;
  // The first id of the range is the item for no size. It removes the attribute from SPAN and FONT
  // alike, where the others set one.
  if (id == kFirstSizeCommand) {
    RemoveFontAttribute(view, ATTR_SIZE);
    return;
  }
  // The size is the text of the menu item itself, so changing a label in the menu changes what is
  // written into the page.
  SetFontAttribute(view, ATTR_SIZE, MenuTextOf(view, id));
}

void RunFontFace(CorvelView& view, UINT id) {
  if (!RoleAllows(view, RoleChange::kFonts)) return;
  if (id == kDefaultFaceCommand) {
    RemoveFontAttribute(view, ATTR_FACE);
    return;
  }
  // As with sizes, the face name comes from the item's label, with the mnemonic marks taken out by
  // MenuItemValue.
  SetFontAttribute(view, ATTR_FACE, MenuTextOf(view, id));
}

// Shared by sizes and faces. Exactly one kind of item can match: the none item when the selection
// has no value, or else the item whose cleaned label equals the value.
void UpdateFontValue(CorvelView& view, CCmdUI* ui, bool size) {
  if (InHiddenStartFrame(view) || !RoleAllows(view, RoleChange::kFonts)) {
    ui->Enable(FALSE);
    return;
  }
  const CString item = MenuTextOf(view, ui->m_nID);
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    CString value;
    const bool has = size ? command.GetFontSize(range, value) : command.GetFontFace(range, value, false) != 0;
    const UINT noneItem = size ? kFirstSizeCommand : kDefaultFaceCommand;
    // A value that is found but empty is treated like none at all.
    if (!has || value.IsEmpty()) {
      ui->SetCheck(ui->m_nID == noneItem ? 1 : 0);
    } else {
      ui->SetCheck(ui->m_nID != noneItem && !item.IsEmpty() && item == value ? 1 : 0);
    }
  });
}

void UpdateFontSize(CorvelView& view, CCmdUI* ui) { UpdateFontValue(view, ui, true); }
void UpdateFontFace(CorvelView& view, CCmdUI* ui) { UpdateFontValue(view, ui, false); }

void RunColour(CorvelView& view, UINT) {
  const EditingCommandServices& services = GetEditingCommandServices();
  if (!services.runColorPicker || !RoleAllows(view, RoleChange::kColor)) return;
  // The picker opens on black whatever colour the selection has.
  CString initialText(u"0x000000");
  HTMLColor initial;
  ParseHTMLColor(initialText, initial);
  RECT window{0, 0, 0, 0};
  view.GetWindowRect(&window);
  // Centred on the view's window: the picker places its own size around it.
  const POINT anchor{window.left + (window.right - window.left) / 2, window.top + (window.bottom - window.top) / 2};
  COLORREF chosen = RGB(initial.red, initial.green, initial.blue);
  // chosen is both the starting colour and the place for the answer. On a cancel it may have been
  // overwritten, so the function leaves before reading it.
  if (services.runColorPicker(&view, anchor, chosen, &chosen) == kColorPickerCancelled) return;
  HTMLColor picked;
  picked.red = GetRValue(chosen);
  picked.green = GetGValue(chosen);
  picked.blue = GetBValue(chosen);
  CString text;
  FormatHTMLColorAlways(picked, text);
  SetFontAttribute(view, ATTR_COLOR, text);
}

void UpdateColour(CorvelView& view, CCmdUI* ui) {
  ui->Enable(!InHiddenStartFrame(view) && RoleAllows(view, RoleChange::kColor));
}

void RunLinkTarget(CorvelView& view, UINT id) {
  if (!ViewSelectionValid(view)) return;
  CString value;
  // Only this item asks the user. The dialog starts with the link's present target, and any answer
  // other than IDOK leaves the document untouched.
  if (id == kLastTargetCommand) {
    const EditingCommandServices& services = GetEditingCommandServices();
    if (!services.editValue) return;
    WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
      bool inLink = false;
      command.GetLinkAttribute(range, ATTR_TARGET, value, &inLink);
    });
    if (services.editValue(&view, kTargetDialogTitle, kTargetDialogLabel, value) != IDOK) return;
  } else if (id != kNoTargetCommand) {
    value = MenuTextOf(view, id);
  }
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    bool otherAttributesLeft = false;
    // A false result brings up the numbered text; the out parameter is required by the call but
    // not used afterwards.
    if (!command.SetLinkAttribute(range, ATTR_TARGET, value, &otherAttributesLeft))
      NumberedMessage(kUnchangedLinksText, MB_OK);
  });
}

// The frames a link can target: those of the frameset the frame shows.
std::vector<CString> FrameNamesOf(CorvelView& view) {
  // Stays empty when the view has no frame or its frame is not showing a frameset.
  std::vector<CString> names;
  const CorvelFrame* frame = ViewFrame(view);
  const CorvelFramesetView* frameset = frame ? frame->GetFramesetView() : nullptr;
  if (frameset && frameset->IsShowingFrameset()) frameset->GetRootNode()->CollectFrameNames(names);
  return names;
}

void RebuildLinkTargetItems(CorvelView& view) {
  // Looks in the document frame's menu before the main window's and stops at the first popup that
  // holds the no-target item, so one menu is rebuilt per call.
  for (CWnd* owner : {static_cast<CWnd*>(view.GetParentFrame()), AfxGetMainWnd()}) {
    HMENU menu = owner && owner->m_hWnd ? ::GetMenu(owner->m_hWnd) : nullptr;
    if (HMENU popup = FindPopupHolding(menu, kNoTargetCommand)) {
      RebuildLinkTargetMenu(popup, FrameNamesOf(view));
      return;
    }
  }
}

void UpdateLinkTarget(CorvelView& view, CCmdUI* ui) {
  // Only the no-target item triggers the rebuild, not every entry, and it happens before any label
  // is compared with the link's target.
  if (ui->m_nID == kNoTargetCommand) RebuildLinkTargetItems(view);
  CorvelDoc* doc = ViewDocument(view);
  Run* link = nullptr;
  const bool inLink = doc && doc->GetDocState().GetLink(*view.GetSelectionRange(), &link) != 0;
  // These items are enabled by the link alone; outside a link the ticks are left as they are.
  ui->Enable(inLink);
  if (!inLink) return;
  CString target;
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    bool any = false;
    command.GetLinkAttribute(range, ATTR_TARGET, target, &any);
  });
  if (ui->m_nID == kNoTargetCommand) {
    ui->SetCheck(target.IsEmpty() ? 1 : 0);
  } else if (ui->m_nID == kLastTargetCommand) {
    // Starting from true for an empty target skips the search. The last item is ticked only when a
    // target is set and no item between the first and the last names it: "news" without an item of
    // that name ticks it.
    bool named = target.IsEmpty();
    for (UINT id = kNoTargetCommand + 1; id < kLastTargetCommand && !named; ++id) {
      const CString item = MenuTextOf(view, id);
      named = !item.IsEmpty() && item == target;
    }
    ui->SetCheck(named ? 0 : 1);
  } else {
    const CString item = MenuTextOf(view, ui->m_nID);
    ui->SetCheck(!item.IsEmpty() && item == target ? 1 : 0);
  }
}

void RunSelectEnclosingTag(CorvelView& view, UINT id) {
  const std::vector<Run*> tags = EnclosingTagRuns(*view.GetSelectionRange());
  // The position in the id range is the position in the list, outermost tag first: 26000 is index
  // 0 and 26002 is index 2. The range has room for 500 ids, so an id past the end of the list is
  // ignored.
  const size_t index = id - kFirstEnclosingTagCommand;
  if (index >= tags.size()) return;
  // Selects the content between the tags; the element's own tags stay outside the range.
  view.SelectRunRange(RunRange({tags[index], kOffsetInsideStart}, {tags[index], kOffsetInsideEnd}, 2));
}

void RunApplySourceFormatting(CorvelView& view, UINT) {
  CorvelDoc* doc = ViewDocument(view);
  if (doc && ViewSelectionValid(view)) ApplySourceFormatting(*doc, *view.GetSelectionRange());
}

// Both ends of a range are included, and each id in it must be known to the handler's own table. A
// null update function means that no state is set here. A new character tag needs its entry in
// kCharacterTags and also a range that covers its id.
constexpr ViewCommand kFormatCommands[] = {
    {30000, 30002, &RunCharacterTag, &UpdateCharacterTag},
    {30052, 30068, &RunCharacterTag, &UpdateCharacterTag},
    {30074, 30075, &RunCharacterTag, &UpdateCharacterTag},
    {30015, 30015, &RunCharacterTag, &UpdateCharacterTag},
    {30003, 30005, &RunAlignment, &UpdateAlignment},
    {30014, 30014, &RunAlignment, &UpdateAlignment},
    {30037, 30038, &RunList, &UpdateList},
    {30092, 30094, &RunList, &UpdateList},
    {kNoListCommand, kNoListCommand, &RunNoList, &UpdateNoList},
    {30125, 30134, &RunParagraphFormat, &UpdateParagraphFormat},
    {kIndentCommand, kOutdentCommand, &RunIndent, &UpdateIndent},
    {kFirstSizeCommand, kLastSizeCommand, &RunFontSize, &UpdateFontSize},
    {kFirstFaceCommand, kLastFaceCommand, &RunFontFace, &UpdateFontFace},
    {kDefaultFaceCommand, kDefaultFaceCommand, &RunFontFace, &UpdateFontFace},
    {kColourCommand, kColourCommand, &RunColour, &UpdateColour},
    {kNoTargetCommand, kLastTargetCommand, &RunLinkTarget, &UpdateLinkTarget},
    {kFirstEnclosingTagCommand, kLastEnclosingTagCommand, &RunSelectEnclosingTag, nullptr},
    {kApplySourceFormattingCommand, kApplySourceFormattingCommand, &RunApplySourceFormatting, nullptr},
    {kListItemPropertiesCommand, kListItemPropertiesCommand, &RunListItemProperties, &UpdateListItemProperties},
};

}  // namespace

std::span<const ViewCommand> FormatViewCommands() { return kFormatCommands; }

// Returns 0 for an unknown id. The loop has no other bound than the closing -1 entry, so that
// entry must stay last.
int CharacterTagOfCommand(UINT id) {
  for (const CharacterTagEntry* entry = kCharacterTags; entry->id != static_cast<UINT>(-1); ++entry) {
    if (entry->id == id) return entry->tag;
  }
  return 0;
}

CString MenuItemValue(const CString& itemText, bool japaneseInterface) {
  std::u16string text(itemText.View());
  if (!japaneseInterface) {
    // Outside the Japanese interface a mnemonic in brackets is no part of the name, so everything
    // from "(&" on is dropped: "&Verdana (&V)" becomes "&Verdana " here.
    const size_t mark = text.find(u"(&");
    if (mark != std::u16string::npos) text.erase(mark);
  }
  std::u16string value;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the mark and takes the character after it, so "&&" yields one "&" and "&V" yields "V".
    // A mark at the very end has nothing after it and is dropped.
    if (text[i] == u'&' && ++i == text.size()) break;
    value += text[i];
  }
  return CString(value.c_str());
}

std::vector<Run*> EnclosingTagRuns(const RunRange& range) {
  std::vector<Run*> tags;
  // An empty selection has no enclosing tags, and the callers get an empty list.
  if (range.type == 0 || !range.start.run) return tags;
  Run* from = range.start.run;
  // A position on an element's edge lies outside it.
  if (range.start.offset == kOffsetBefore || range.start.offset == kOffsetAfter) from = from->GetParent();
  // The walk stops before the topmost run, the one without a parent, so that run is never offered.
  for (Run* run = from; run && run->GetParent(); run = run->GetParent()) {
    // Enclosing the start is not enough: a tag counts only if the end of the range is in it too.
    // For a range from one paragraph into the next, the P of the first is left out and the BODY
    // stays.
    if (run->IsTagged() && range.end.run && (run == range.end.run || [&] {
          for (Run* up = range.end.run->GetParent(); up; up = up->GetParent())
            if (up == run) return true;
          return false;
        }()))
      tags.push_back(run);
  }
  // Collected from the inside out, but the menu ids count from the outermost tag.
  std::reverse(tags.begin(), tags.end());
  return tags;
}

bool HasCharacterMarkup(CorvelView& view, const CString& tagName) {
  CorvelDoc* doc = ViewDocument(view);
  const int tag = TagNameToId(tagName, false);
  // A name that is no tag is answered with false, as is a view in a hidden start frame.
  if (!doc || InHiddenStartFrame(view) || tag <= 0) return false;
  ViewSelectionSource source(view);
  SelectionCommand command(*doc, &source);
  const RunRange& range = *view.GetSelectionRange();
  // Asking for B accepts STRONG as well, but asking for STRONG matches only STRONG.
  if (tag == TAG_B) return command.HasCharacterMarkup(range, TAG_B) || command.HasCharacterMarkup(range, TAG_STRONG);
  return command.HasCharacterMarkup(range, tag) != 0;
}

bool RemoveSelectionAlignment(CorvelView& view) {
  // Stays false when there is no document, since the body is not run then.
  bool walked = false;
  WithSelectionCommand(view, [&](SelectionCommand& command, const RunRange& range) {
    walked = command.SetAlignment(range, kRemoveAlignment) != 0;
  });
  return walked;
}

bool GetFontMarkup(CorvelView& view, const CString& attributeName, CString& value) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc || InHiddenStartFrame(view)) return false;
  ViewSelectionSource source(view);
  SelectionCommand command(*doc, &source);
  const RunRange& range = *view.GetSelectionRange();
  if (attributeName.CompareNoCase(u"COLOR") == 0) return command.GetFontColor(range, value);
  if (attributeName.CompareNoCase(u"SIZE") == 0) return command.GetFontSize(range, value);
  // Names other than COLOR, SIZE and FACE are refused, in any mix of upper and lower case, and
  // value is left untouched.
  if (attributeName.CompareNoCase(u"FACE") != 0) return false;
  if (!UsesCss()) return command.GetFontFace(range, value, true) != 0;
  if (!GetComputedCSSProperty(view, kFaceProperty, value)) return false;
  // Font names with spaces are quoted in style text; the quotes go so that the result can be
  // compared with a plain name.
  value.Remove(u'"');
  return true;
}

bool GetComputedCSSProperty(CorvelView& view, int propertyId, CString& value) {
  CorvelDoc* doc = ViewDocument(view);
  const RunRange& range = *view.GetSelectionRange();
  if (!doc || range.type == 0 || !range.start.run) return false;
  // Styles belong to elements, so a start inside text is moved to the parent of the text run.
  Run* element = range.start.run->IsTagged() ? range.start.run : range.start.run->GetParent();
  if (!element) return false;
  SmartPointer<StyleSet> style = doc->GetStyleLookupTable().GetComputedStyle(element, kStyleLayout);
  if (!style) return false;
  // A style without this property still counts as an answer: the result is true with an empty
  // value. False is kept for when there is no element or no style to ask.
  if (!style->GetPropertyText(propertyId, value)) value.Empty();
  return true;
}
