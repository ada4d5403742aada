/*
 * Moves a fixed set of settings between the application's profile and a vector of texts, driven by
 * one table that gives each value its section, key, kind and default. Load turns every row into
 * text in table order, the accessors find a text through its id's row, and Save sends the texts
 * back through the same rows. Whatever its kind, a value is held as text and converted on the way
 * in and out. Load must run before any accessor, since they index the vector directly. The
 * download units also pass through a process-wide switch, which loading sets and saving reads.
 */
#include "shell/app/prefs/dialog/prefs_dialog_values.h"

#include <cstdlib>
#include <iterator>

#include "foundation/desktop/html_color.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "shell/app/frames/download/download_size.h"

namespace {

// Booleans as "TRUE"/"FALSE", inverted ones stored as the opposite of what
// the dialog shows; integers and strings as they are; colours in the one
// "#RRGGBB" form, empty when unset; the download units as the process-wide
// seconds switch has them.
enum class Kind { kBool, kInvertedBool, kInt, kText, kColor, kDownloadUnits };

struct Row {
  // Rows that no page addresses by name all carry kOtherDialogValue; they are still loaded and
  // saved with the rest.
  PrefsDialogValueId id;
  const char16_t* group;
  const char16_t* name;
  Kind kind;
  // Written as text whatever the kind, and parsed when the row is read. Null means the default is
  // worked out at run time, as for the modem speed.
  const char16_t* fallback;
};

constexpr char16_t kLayersSection[] = u"Layers Defaults";
constexpr char16_t kHtmlSection[] = u"HTML Preferences";
constexpr char16_t kStyles[] = u"Style Sheet Preferences";
constexpr char16_t kSites[] = u"Site Preferences";
constexpr char16_t kLibrary[] = u"Library";
constexpr char16_t kValidator[] = u"Validator Settings";
// ReadRow and WriteRow recognise the tag and visibility rows by comparing the name's address, not
// its characters. The table must therefore use these constants; the same word written there as a
// literal need not match.
constexpr char16_t kLayerTag[] = u"Tag";
constexpr char16_t kLayerVisibility[] = u"Visibility";
constexpr char16_t kModemSpeed[] = u"Modem Speed";
// Serves as the default and as the word to compare with: any other stored units text counts as
// seconds.
constexpr char16_t kKilobytes[] = u"Kilobytes";
constexpr PrefsDialogValueId kOther = kOtherDialogValue;

// A row's position is also the index of its text in texts_. The order is not stored anywhere, so
// rows may be added or moved, but each id other than kOther must stay on a single row because the
// lookup stops at the first match.
constexpr Row kRows[] = {
    {kOther, kLayersSection, kLayerTag, Kind::kText, u"DIV"},
    {kOther, kLayersSection, kLayerVisibility, Kind::kText, u""},
    {kOther, kLayersSection, u"Width", Kind::kText, u"200"},
    {kOther, kLayersSection, u"Height", Kind::kText, u"115"},
    {kOther, kLayersSection, u"Background Color", Kind::kText, u""},
    {kOther, kLayersSection, u"Background Image", Kind::kText, u""},
    {kOther, kLayersSection, u"Always Nest", Kind::kBool, u"FALSE"},
    {kOther, kLayersSection, u"Use Netscape CSS Resize Fix", Kind::kBool, u"TRUE"},
    {kOther, kHtmlSection, u"Fix Invalid Nesting", Kind::kBool, u"FALSE"},
    {kOther, kHtmlSection, u"Throw Away Extra End Tags", Kind::kBool, u"FALSE"},
    {kOther, kHtmlSection, u"Warn When Rewriting Invalid HTML", Kind::kBool, u"FALSE"},
    {kOther, kHtmlSection, u"Never Rewrite Certain Files", Kind::kBool, u"TRUE"},
    {kOther, kHtmlSection, u"Never Rewrite Extension List", Kind::kText,
     u".as .asr .asc .asp .ascx .asmx .aspx .bqc .bqm .bqml .config .cs .ihtml .js .jsp .php .php3 .vb .xml .xul"},
    {kOther, kHtmlSection, u"Encode Special Characters in URLs", Kind::kInt, u"1"},
    {kOther, kHtmlSection, u"Encode Entities in Attribute Values", Kind::kBool, u"FALSE"},
    {kOther, kHtmlSection, u"Use CENTER Tag", Kind::kBool, u"FALSE"},
    {kDoubleByteNbspValue, kHtmlSection, u"Double Byte NBSP", Kind::kBool, u"FALSE"},
    {kOther, kHtmlSection, u"Fixup Active Content", Kind::kBool, u"TRUE"},
    {kOther, kHtmlSection, u"Check Active Content on Open", Kind::kBool, u"TRUE"},
    {kOther, kStyles, u"Use Border And Border-Width Shorthand", Kind::kBool, u"FALSE"},
    {kOther, kStyles, u"Use Font Shorthand", Kind::kBool, u"FALSE"},
    {kOther, kStyles, u"Use List-Style Shorthand", Kind::kBool, u"FALSE"},
    {kOther, kStyles, u"Use Margin And Padding Shorthand", Kind::kBool, u"FALSE"},
    {kOther, kStyles, u"Use Background Shorthand", Kind::kBool, u"FALSE"},
    {kOther, kStyles, u"Preserve Shorthand When Editing", Kind::kBool, u"TRUE"},
    {kShowDependentsOnGetValue, kSites, u"Show Dependent File Dialog On Get/Check Out", Kind::kBool, u"TRUE"},
    {kShowDependentsOnPutValue, kSites, u"Show Dependent File Dialog On Put/Check In", Kind::kBool, u"TRUE"},
    {kUseDisconnectTimerValue, kSites, u"Use Disconnect Timer", Kind::kBool, u"TRUE"},
    {kLocalViewOnLeftValue, kSites, u"Local View on Left", Kind::kBool, u"FALSE"},
    {kPrimaryViewIsLocalValue, kSites, u"Primary View is Local", Kind::kBool, u"TRUE"},
    {kDisconnectTimeValue, kSites, u"Disconnect Time", Kind::kInt, u"30"},
    {kFirewallHostValue, kSites, u"Firewall Host", Kind::kText, u""},
    {kFirewallPortValue, kSites, u"Firewall Port", Kind::kInt, u"21"},
    {kFtpTimeoutValue, kSites, u"FTP Timeout", Kind::kInt, u"60"},
    {kSaveBeforePutValue, kSites, u"Save Before Put", Kind::kBool, u"FALSE"},
    {kAutoDismissDialogsValue, kSites, u"Auto Dismiss Dialogs During FTP Transfers", Kind::kBool, u"TRUE"},
    {kAutoDismissTimeValue, kSites, u"Auto Dismiss Time", Kind::kInt, u"60"},
    {kOther, u"Optional Dialog Windows", u"Move File/Folder on Server", Kind::kInvertedBool, u"TRUE"},
    {kOther, u"Download Stats Preferences", u"Units", Kind::kDownloadUnits, kKilobytes},
    {kOther, u"Download Stats Preferences", kModemSpeed, Kind::kInt, nullptr},
    {kOther, kLibrary, u"Use XML Notation", Kind::kBool, u"FALSE"},
    {kOther, kLibrary, u"Mouseover Highlight", Kind::kColor, u"#FF7070"},
    {kOther, kLibrary, u"Library Lock Color", Kind::kColor, u"#FFFFCC"},
    {kOther, kLibrary, u"Library Editable Color", Kind::kColor, u"#66CCCC"},
    {kOther, kLibrary, u"Nested Template Editable Color", Kind::kColor, u"#FFCC33"},
    {kOther, kLibrary, u"Template Lock Color", Kind::kColor, u"#FFFFCC"},
    {kOther, kLibrary, u"Third Party Tag Color", Kind::kColor, u"#CCFFFF"},
    {kOther, kLibrary, u"Dyn Untranslated Color", Kind::kColor, u"#CCFFFF"},
    {kOther, kLibrary, u"Dyn Up-to-Date Color", Kind::kColor, u"#FFFFCC"},
    {kOther, kLibrary, u"Dyn Needs Refresh Color", Kind::kColor, u"#CCFFFF"},
    {kOther, kValidator, u"Validate On Open", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Display Errors", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Display Warnings", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Display Custom Messages", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Display Nesting Errors", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Check High ASCII", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Check Quotes", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Check Line Spanning Quotes", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Check Entities", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Validate For Browsers", Kind::kBool, u"TRUE"},
    {kOther, kValidator, u"Validate For Spec", Kind::kBool, u"FALSE"},
};

// Text that doesn't start with a number, the empty text included, gives 0, and reading stops at
// the first character that isn't a digit: "30s" gives 30.
int NumberOf(const CString& text) { return std::atoi(pl::ToUtf8(text.View()).c_str()); }

// The spelling matters: Flag and WriteRow take a boolean as true only when its text equals "TRUE".
const char16_t* BoolText(bool on) { return on ? u"TRUE" : u"FALSE"; }

CString ReadRow(const Row& row) {
  const pl::Profile& profile = pl::AppProfile();
  switch (row.kind) {
    case Kind::kBool: return BoolText(profile.GetProfileBool(row.group, row.name, CString(row.fallback) == u"TRUE"));
    case Kind::kInvertedBool:
      // The fallback is the value as shown, so it is inverted before it serves as the stored
      // default. For a fallback of "TRUE" with nothing stored, the default passed is false, and
      // negating the result shows "TRUE".
      return BoolText(!profile.GetProfileBool(row.group, row.name, CString(row.fallback) != u"TRUE"));
    case Kind::kInt: {
      // Only the modem speed row has no fallback text; it starts from the connection speed
      // currently in use.
      const int fallback = row.fallback ? NumberOf(row.fallback) : ConnectionSpeed();
      return pl::Format(u"%d", static_cast<int>(profile.GetProfileInt(row.group, row.name, fallback)));
    }
    case Kind::kText: {
      CString text = profile.GetProfileString(row.group, row.name, row.fallback);
      // An empty visibility is shown as "default", and Save then writes that word in place of the
      // empty text.
      if (row.name == kLayerVisibility && text.IsEmpty()) text = u"default";
      return text;
    }
    case Kind::kColor: {
      CString text = profile.GetProfileString(row.group, row.name, row.fallback);
      // Passing through HTMLColor brings differently written colours to one form, so saving stores
      // the formatted text and not the spelling that was read.
      HTMLColor color;
      ParseHTMLColor(text, color);
      CString formatted;
      FormatHTMLColor(color, formatted);
      return formatted;
    }
    case Kind::kDownloadUnits:
      // Reading this row also sets the process-wide switch; the text is then taken from the
      // switch, so the two agree after loading.
      SetDownloadEstimateInSeconds(profile.GetProfileString(row.group, row.name, row.fallback) != kKilobytes);
      return DownloadEstimateInSeconds() ? u"Seconds" : kKilobytes;
  }
  // Each kind returns from its own case, so this only gives the function a result on every path.
  return CString();
}

void WriteRow(const Row& row, const CString& text) {
  const pl::Profile& profile = pl::AppProfile();
  switch (row.kind) {
    case Kind::kBool: profile.WriteProfileBool(row.group, row.name, text == u"TRUE"); return;
    // Undoes the inversion made on reading: a shown "TRUE" is stored as false.
    case Kind::kInvertedBool: profile.WriteProfileBool(row.group, row.name, text != u"TRUE"); return;
    case Kind::kInt: profile.WriteProfileInt(row.group, row.name, NumberOf(text)); return;
    case Kind::kDownloadUnits:
      // The text passed in is ignored. What is written is the switch as it stands at the time of
      // saving.
      profile.WriteProfileString(row.group, row.name, DownloadEstimateInSeconds() ? u"Seconds" : kKilobytes);
      return;
    case Kind::kColor:
    case Kind::kText:
      // Layers are always made as DIV elements, whatever was stored.
      profile.WriteProfileString(row.group, row.name, row.name == kLayerTag ? CString(u"DIV") : text);
      return;
  }
}

// kOtherDialogValue is shared by many rows and finds only the first of them, so it can't be used
// to reach a particular value.
size_t RowOf(PrefsDialogValueId id) {
  for (size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].id == id) return i;
  }
  // Every id in the enumeration has a row, so the loop returns first.
  return 0;
}

}  // namespace

void PrefsDialogValues::Load() {
  // Clearing first lets a second Load replace the texts; appending to them would break the match
  // between index and table row.
  texts_.clear();
  for (const Row& row : kRows) texts_.push_back(ReadRow(row));
}

// Walks the texts and not the table, so nothing is written if Load has not run. After a Load every
// row is written, and a default that was only assumed until then becomes a stored value.
void PrefsDialogValues::Save() const {
  for (size_t i = 0; i < texts_.size(); ++i) WriteRow(kRows[i], texts_[i]);
}

// The reference points into the vector: SetText on the same id changes what it reads, and Load
// makes it invalid.
const CString& PrefsDialogValues::Text(PrefsDialogValueId id) const { return texts_[RowOf(id)]; }
int PrefsDialogValues::Number(PrefsDialogValueId id) const { return NumberOf(texts_[RowOf(id)]); }
bool PrefsDialogValues::Flag(PrefsDialogValueId id) const { return texts_[RowOf(id)] == u"TRUE"; }
// The text is kept unchecked, so a boolean row needs exactly "TRUE" or "FALSE".
void PrefsDialogValues::SetText(PrefsDialogValueId id, const CString& text) { texts_[RowOf(id)] = text; }
// Kept as decimal text like every other value: 45 becomes "45", which Number parses back.
void PrefsDialogValues::SetNumber(PrefsDialogValueId id, int number) { texts_[RowOf(id)] = pl::Format(u"%d", number); }
