/*
 * Receives text commands that applications send through the PASSTHROUGH escape and runs them on a
 * device. RunEscape hands each piece to TakePassthroughPiece, which collects hexadecimal digits
 * until the declared number is reached, decodes them and looks the command up in a prefix table.
 * Most commands act on the device at once; delayed notes, the source title and the paper override
 * go into one locked process-wide state, since they may arrive before the device that uses them
 * exists. Notes are collected as pending, become active at page 0 and run when their page starts.
 */
#include "printer/driver/graphics/escape_commands.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/base/strings/utf.h"
#include "printer/driver/base/number_text.h"
#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/device_class.h"

using GrendakBase::SharedString;

namespace {

using MetaNotes = std::map<int, std::u16string>;

constexpr ULONG kEscapeNotDone = 0xFFFFFFFF;
constexpr std::size_t kDocumentPropertyLimit = 99999;
// Not a hexadecimal digit, so it can join several encoded notes in one string and still be found
// again.
constexpr char16_t kNoteSeparator = u'@';

// What commands sent between jobs leave for the next one.
struct PendingEscapes {
  std::mutex lock;
  // Notes for the next document, keyed by page number counted from 1; several notes for one page
  // share a string.
  std::optional<MetaNotes> pendingNotes;
  // Notes of the document now printing. Keeping them apart lets commands collect notes for the
  // next document meanwhile.
  std::optional<MetaNotes> activeNotes;
  std::optional<std::u16string> sourceTitle;
  // In thousandths of a millimetre, like paperHeight; 0 means not set, and the override counts
  // once both are non-zero.
  std::uint32_t paperWidth = 0;
  std::uint32_t paperHeight = 0;
};

// An object, not a leaked pointer: the driver is unloaded when its last
// device goes, and must leave nothing behind.
PendingEscapes& PendingState() {
  // The language guarantees that two threads arriving first at the same time still construct this
  // once.
  static PendingEscapes state;
  return state;
}

template <typename Unit>
bool IsScanSpace(Unit unit) {
  // The range from tab to carriage return also takes in newline, vertical tab and form feed.
  return unit == ' ' || (unit >= '\t' && unit <= '\r');
}

template <typename Unit>
bool IsDecimal(Unit unit) {
  return unit >= '0' && unit <= '9';
}

// A decimal number as scanf's "%d" reads it; false without digits.
template <typename Unit>
bool ScanInt(const Unit* data, std::size_t count, std::size_t& at, int& value) {
  while (at < count && IsScanSpace(data[at])) ++at;
  bool negative = false;
  if (at < count && (data[at] == '+' || data[at] == '-')) negative = data[at++] == '-';
  const std::size_t start = at;
  long long number = 0;
  // Capping after every digit keeps the product far inside long long, however many digits follow:
  // 99999999999 gives 2147483647.
  for (; at < count && IsDecimal(data[at]); ++at) number = std::min<long long>(number * 10 + (data[at] - '0'), INT_MAX);
  // The position may already have moved past spaces and a sign. A caller that needs it unchanged
  // on failure has to pass a copy.
  if (at == start) return false;
  value = static_cast<int>(negative ? -number : number);
  return true;
}

// The header "    \1\1\1\1_%d:": where the digits start, and their count.
template <typename Unit>
bool MatchHeader(const Unit* data, std::size_t count, std::uint32_t& declared, std::size_t& after) {
  std::size_t at = 0;
  while (at < count && IsScanSpace(data[at])) ++at;
  // The four units must have the value 1; they are control characters, not the digit '1'.
  for (int i = 0; i < 4; ++i, ++at) {
    if (at >= count || data[at] != 1) return false;
  }
  if (at >= count || data[at] != '_') return false;
  ++at;
  int value = 0;
  if (!ScanInt(data, count, at, value) || at >= count || data[at] != ':') return false;
  declared = static_cast<std::uint32_t>(value);
  // The digits begin right behind the colon. Both results are written only on a full match, so a
  // failed try leaves them as they were.
  after = at + 1;
  return true;
}

std::u16string WideUnits(const BYTE* data, std::size_t units) {
  std::u16string text(units, u'\0');
  // Copied bytewise because the data follows a two-byte count in the caller's buffer and need not
  // be aligned for char16_t.
  if (units) std::memcpy(text.data(), data, units * 2);
  return text;
}

std::u16string Utf8Units(const BYTE* data, std::size_t bytes) {
  return pl::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), bytes));
}

SharedString EscapeText(const std::u16string& text) { return SharedString(text.c_str()); }

// A number as scanf's "%lf" reads it.
bool ScanReal(std::string_view text, std::size_t& at, double& value) {
  while (at < text.size() && IsScanSpace(text[at])) ++at;
  std::size_t start = at;
  // std::from_chars refuses a leading plus sign, which scanf accepts, so it is stepped over.
  if (start < text.size() && text[start] == '+') ++start;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (error != std::errc()) return false;
  at = static_cast<std::size_t>(end - text.data());
  return true;
}

// Turns a fraction of the page into pixels, rounding to the nearest for positive values: 0.25 of
// 1000 is 250.5 after the addition and is cut to 250.
std::int32_t ScaleFraction(double value, std::uint32_t extent) {
  return static_cast<std::int32_t>(value * extent + 0.5);
}

// "%d:" then exactly that many characters, from `at`; at moves past them.
bool ReadCountedField(const std::u16string& text, std::size_t& at, std::u16string& field) {
  int length = 0;
  // A copy, so that a failed read leaves the caller's position alone.
  std::size_t number = at;
  if (!ScanInt(text.data(), text.size(), number, length) || length < 0) return false;
  const std::size_t colon = text.find(u':', at);
  // Comparing the remaining length by subtraction cannot overflow, as the colon lies inside the
  // text. In "5:Intro7:#page=2" the first field ends at position 7, where the second count starts
  // and gives "#page=2".
  if (colon == std::u16string::npos || text.size() - (colon + 1) < static_cast<std::size_t>(length)) return false;
  field = text.substr(colon + 1, static_cast<std::size_t>(length));
  at = colon + 1 + static_cast<std::size_t>(length);
  return true;
}

// Keeps a note of the form page, colon, encoded command. The command stays encoded until its page
// starts; an argument without a colon or a page number is ignored.
void StoreDelayedNote(const std::u16string& argument) {
  int page = 0;
  std::size_t at = 0;
  const std::size_t colon = argument.find(u':');
  if (colon == std::u16string::npos || !ScanInt(argument.data(), argument.size(), at, page)) return;
  const std::u16string note = argument.substr(colon + 1);
  PendingEscapes& state = PendingState();
  std::lock_guard guard(state.lock);
  if (!state.pendingNotes) state.pendingNotes.emplace();
  auto [found, inserted] = state.pendingNotes->try_emplace(page, note);
  // A second note for the same page is appended behind a separator, so notes run in the order they
  // were sent.
  if (!inserted) found->second += kNoteSeparator + note;
}

// Sets the width or the height, whichever member the caller names. Text that does not parse keeps
// the earlier value, so "12a" after 215900 leaves 215900.
void SetOverride(const std::u16string& argument, std::uint32_t PendingEscapes::*field) {
  std::uint32_t value = 0;
  if (!GrendakBase::ParseUnsigned(argument.c_str(), value)) return;
  PendingEscapes& state = PendingState();
  std::lock_guard guard(state.lock);
  state.*field = value;
}

// Both counted fields must be complete before the device is called, so a short one leaves no
// half-opened bookmark.
bool RunBookmark(DeviceClass& device, const std::u16string& argument) {
  std::u16string name, target;
  std::size_t at = 0;
  if (!ReadCountedField(argument, at, name) || !ReadCountedField(argument, at, target)) return false;
  return device.BeginBookmark(EscapeText(name), EscapeText(target));
}

bool RunImageAltRect(DeviceClass& device, const std::u16string& argument) {
  IntEdgeRect rect{};
  std::size_t consumed = 0;
  // The four numbers must be followed by a space; all text after that one space, further spaces
  // included, is the description.
  if (!ParseRectFraction(argument, device, rect, consumed) || consumed >= argument.size() || argument[consumed] != u' ')
    return false;
  device.ImageAltRects().push_back({rect, EscapeText(argument.substr(consumed + 1))});
  return true;
}

bool RunDocumentProperty(DeviceClass& device, const std::u16string& argument) {
  // The first tilde splits key from value, and later ones belong to the value: "Author~A~B" sets
  // Author to "A~B".
  const std::size_t tilde = argument.find(u'~');
  if (tilde == std::u16string::npos) return false;
  return device.DocumentProperty(EscapeText(argument.substr(0, tilde)),
                                 EscapeText(argument.substr(tilde + 1, kDocumentPropertyLimit)));
}

using CommandRunner = bool (*)(DeviceClass&, const std::u16string&);

// A prefix includes its colon and the space after it, so even a command without an argument has to
// end in that space. What follows the prefix is passed to run.
struct EscapeCommand {
  std::u16string_view prefix;
  CommandRunner run;
};

// Tried in this order; the first prefix that matches runs.
const EscapeCommand kEscapeCommands[] = {
    {u"BeginHyperlink: ", [](DeviceClass& d, const std::u16string& a) { return d.BeginLink(EscapeText(a)); }},
    {u"EndHyperlink: ", [](DeviceClass& d, const std::u16string&) { return d.EndLink(); }},
    {u"BeginAnchor: ",
     [](DeviceClass& d, const std::u16string& a) {
       return d.BeginGhostAnchor(EscapeText(a), SharedString(u"extent"), SharedString(u"extent"));
     }},
    {u"EndAnchor: ", [](DeviceClass& d, const std::u16string&) { return d.EndGhostAnchor(); }},
    {u"BeginBookmark: ", RunBookmark},
    {u"EndBookmark: ", [](DeviceClass& d, const std::u16string&) { return d.EndBookmark(); }},
    {u"BeginImageAlt: ", [](DeviceClass& d, const std::u16string& a) { return d.SetImageAlt(EscapeText(a)); }},
    {u"EndImageAlt: ", [](DeviceClass& d, const std::u16string&) { return d.ClearImageAlt(); }},
    {u"ImageAltRect: ", RunImageAltRect},
    {u"Rect: ",
     [](DeviceClass& d, const std::u16string& a) {
       IntEdgeRect rect{};
       std::size_t consumed = 0;
       return ParseRectFraction(a, d, rect, consumed) && d.FillRect(rect, 0);
     }},
    {u"DelayedMetaNote: ",
     [](DeviceClass&, const std::u16string& a) {
       StoreDelayedNote(a);
       return true;
     }},
    {u"ClearDelayedMetaNotes: ",
     [](DeviceClass&, const std::u16string&) {
       // The mutex is not recursive, so a command that locks here must not be run by a caller
       // already holding the lock.
       std::lock_guard guard(PendingState().lock);
       PendingState().pendingNotes.reset();
       return true;
     }},
    {u"AccessPassword: ", [](DeviceClass& d, const std::u16string& a) { return d.SetAccessPassword(EscapeText(a)); }},
    {u"RestrictionsPassword: ",
     [](DeviceClass& d, const std::u16string& a) { return d.SetRestrictionsPassword(EscapeText(a)); }},
    {u"RestrictionsPrint: ", [](DeviceClass& d, const std::u16string&) { return d.SetRestrictionFlag(1, true); }},
    {u"RestrictionsEdit: ", [](DeviceClass& d, const std::u16string&) { return d.SetRestrictionFlag(2, true); }},
    {u"RestrictionsCopy: ", [](DeviceClass& d, const std::u16string&) { return d.SetRestrictionFlag(4, true); }},
    {u"RestrictionsAnnot: ", [](DeviceClass& d, const std::u16string&) { return d.SetRestrictionFlag(8, true); }},
    {u"SaveTo: ", [](DeviceClass& d, const std::u16string& a) { return d.SaveTo(EscapeText(a)); }},
    {u"MailTo: ", [](DeviceClass& d, const std::u16string& a) { return d.MailTo(EscapeText(a)); }},
    {u"SuppressBookmarks: ", [](DeviceClass& d, const std::u16string& a) { return d.SuppressBookmarks(a == u"true"); }},
    {u"ViewResults: ", [](DeviceClass& d, const std::u16string& a) { return d.ViewResults(a == u"true"); }},
    {u"SourceDocTitle: ",
     [](DeviceClass&, const std::u16string& a) {
       std::lock_guard guard(PendingState().lock);
       PendingState().sourceTitle = a;
       return true;
     }},
    {u"OverridePaperWidth: ",
     [](DeviceClass&, const std::u16string& a) {
       SetOverride(a, &PendingEscapes::paperWidth);
       return true;
     }},
    {u"OverridePaperHeight: ",
     [](DeviceClass&, const std::u16string& a) {
       SetOverride(a, &PendingEscapes::paperHeight);
       return true;
     }},
    {u"DocumentProperty: ", RunDocumentProperty},
};

}  // namespace

// Answers 1 as soon as a piece has been taken, whether or not the command is complete, known or
// successful. A support query gives 1 just for PASSTHROUGH and 0 otherwise, and any other escape
// gives the not-done value.
ULONG RunEscape(PassthroughAccumulator& accumulator, DeviceClass& device, ULONG escape, ULONG inSize, const void* in) {
  const auto* bytes = static_cast<const BYTE*>(in);
  if (escape == kEscapeQuerySupport) {
    std::uint32_t asked = 0;
    if (!bytes || inSize < sizeof asked) return 0;
    std::memcpy(&asked, bytes, sizeof asked);
    return asked == kEscapePassthrough ? 1 : 0;
  }
  // Two bytes hold just the count, so at least one byte of data is needed. TakePassthroughPiece
  // relies on this check.
  if (escape != kEscapePassthrough || !bytes || inSize <= 2) return kEscapeNotDone;
  TakePassthroughPiece(accumulator, device, bytes, inSize);
  return 1;
}

// Adds one piece to the command being gathered and runs the command once it is complete. A piece
// with a header starts afresh and replaces an unfinished command; a piece without one continues
// it, or is ignored when nothing is being gathered.
void TakePassthroughPiece(PassthroughAccumulator& accumulator, DeviceClass& device, const BYTE* in, ULONG inSize) {
  std::uint16_t count = 0;
  std::memcpy(&count, in, sizeof count);
  // The count comes from the application, so it is limited to the bytes that really arrived.
  if (count > inSize - 2) count = static_cast<std::uint16_t>(inSize - 2);
  const BYTE* data = in + 2;
  const std::u16string wide = WideUnits(data, count / 2);
  std::uint32_t declared = 0;
  std::size_t after = 0;
  // The two encodings cannot be mistaken for each other: two 8-bit spaces read as UTF-16 form
  // 0x2020, and the zero byte after a wide space fails the 8-bit match.
  if (MatchHeader(wide.data(), wide.size(), declared, after)) {
    accumulator.gathered = wide.substr(after);
    accumulator.declared = declared;
    accumulator.wide = true;
  } else if (MatchHeader(data, count, declared, after)) {
    accumulator.gathered = Utf8Units(data + after, count - after);
    accumulator.declared = declared;
    accumulator.wide = false;
  } else if (accumulator.declared != 0) {
    // A continuation has no header to show its encoding, so it is read the way the first piece
    // was.
    accumulator.gathered += accumulator.wide ? wide : Utf8Units(data, count);
  } else {
    return;
  }
  // The count is in digits after conversion, not bytes, so the same number fits both encodings.
  // Nothing runs until it is met exactly.
  if (accumulator.declared == 0 || accumulator.declared != accumulator.gathered.size()) return;
  const std::u16string command = DecodeHexText(accumulator.gathered.data(), accumulator.declared / 4);
  // Reset before the command runs, so the accumulator is ready for the next one even if the
  // command throws.
  accumulator.gathered.clear();
  accumulator.declared = 0;
  ParsePassthroughCommand(device, command);
}

// Compares case-sensitively. False means either that no prefix matched or that the command itself
// failed.
bool ParsePassthroughCommand(DeviceClass& device, const std::u16string& text) {
  for (const EscapeCommand& command : kEscapeCommands) {
    if (text.size() >= command.prefix.size() &&
        std::u16string_view(text).substr(0, command.prefix.size()) == command.prefix)
      return command.run(device, text.substr(command.prefix.size()));
  }
  return false;
}

// The caller must provide at least four digits for each unit asked for; "0041" becomes 0x41, the
// letter A.
std::u16string DecodeHexText(const char16_t* digits, std::size_t units) {
  std::u16string text(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char16_t c = digits[i * 4 + k];
      // Digits lose 48, capitals 55 and small letters 87, so both 'A' (65) and 'a' (97) give 10.
      const std::uint32_t value = c <= u'9' ? c - 48u : c < u'G' ? c - 55u : c - 87u;
      unit = unit * 16 + value;
    }
    text[i] = static_cast<char16_t>(unit);
  }
  return text;
}

bool ParseRectFraction(const std::u16string& text, const DeviceClass& device, IntEdgeRect& rect,
                       std::size_t& consumed) {
  // One char stands for one code unit, with '?' for those outside ASCII, so a position in the
  // narrow copy is also valid in the original text.
  std::string narrow(text.size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] < 0x80) narrow[i] = static_cast<char>(text[i]);
  double values[4] = {};
  std::size_t at = 0;
  for (double& value : values) {
    if (!ScanReal(narrow, at, value)) return false;
  }
  const std::uint32_t width = device.PageWidth(), height = device.PageHeight();
  // The text gives right before left and bottom before top. On a page of 1000 by 2000 pixels "0.5
  // 0.25 0.5 0.25" is left 250, right 500, top 500, bottom 1000.
  rect.right = ScaleFraction(values[0], width);
  rect.left = ScaleFraction(values[1], width);
  rect.bottom = ScaleFraction(values[2], height);
  rect.top = ScaleFraction(values[3], height);
  // An empty side is widened to one pixel, so that a thin line still has an area: 500 to 500
  // becomes 500 to 501.
  if (rect.left == rect.right) ++rect.right;
  if (rect.top == rect.bottom) ++rect.bottom;
  consumed = at;
  return true;
}

// Reading does not use the override up; it holds for every device created until
// ClearPendingEscapeState. The outputs are left alone when either side is missing.
bool GetOverridePaperSize(std::uint32_t& width, std::uint32_t& height) {
  PendingEscapes& state = PendingState();
  std::lock_guard guard(state.lock);
  if (state.paperWidth == 0 || state.paperHeight == 0) return false;
  width = state.paperWidth;
  height = state.paperHeight;
  return true;
}

void ClearPendingEscapeState() {
  PendingEscapes& state = PendingState();
  std::lock_guard guard(state.lock);
  state.pendingNotes.reset();
  state.activeNotes.reset();
  state.sourceTitle.reset();
  state.paperWidth = 0;
  state.paperHeight = 0;
}

std::u16string TakePendingSourceTitle() {
  PendingEscapes& state = PendingState();
  std::lock_guard guard(state.lock);
  std::u16string title = state.sourceTitle.value_or(std::u16string());
  if (!title.empty()) state.sourceTitle.reset();
  return title;
}

// Unlike ClearPendingEscapeState this keeps pending notes and the paper override.
void DropDocumentEscapes() {
  PendingEscapes& state = PendingState();
  std::lock_guard guard(state.lock);
  state.activeNotes.reset();
  state.sourceTitle.reset();
}

void RunDelayedMetaNotes(DeviceClass& device, std::uint32_t pageIndex) {
  std::u16string notes;
  {
    PendingEscapes& state = PendingState();
    std::lock_guard guard(state.lock);
    if (pageIndex == 0) {
      state.activeNotes = std::move(state.pendingNotes);
      // Moving from an optional leaves it engaged with an emptied map, so it has to be reset to
      // count as having no notes.
      state.pendingNotes.reset();
    }
    if (!state.activeNotes) return;
    // The page index counts from 0 and the notes' page numbers from 1.
    const auto found = state.activeNotes->find(static_cast<int>(pageIndex + 1));
    // Copied so that the lock can be released before the notes run.
    if (found != state.activeNotes->end()) notes = found->second;
  }
  device.ImageAltRects().clear();
  // Run outside the lock: a note may itself leave pending state.
  std::size_t start = 0;
  // The last note ends at the end of the string, which puts start one past the size and stops the
  // loop.
  while (!notes.empty() && start <= notes.size()) {
    std::size_t end = notes.find(kNoteSeparator, start);
    if (end == std::u16string::npos) end = notes.size();
    ParsePassthroughCommand(device, DecodeHexText(notes.data() + start, (end - start) / 4));
    start = end + 1;
  }
}
