/*
 * Builds the markup that plays a media file in a page: an OBJECT element with an EMBED inside it
 * that repeats the address and settings. MediaFileMarkup picks the builder by the kind of file,
 * trying the two movie kinds before video, and VideoMarkup then picks a player by extension. Every
 * address passes through MediaAttributeValue once before it is joined into the text. An empty
 * result means that no player takes the file. The functions share only constants, so calls do not
 * depend on each other.
 */
#include "engine/view/drop/media_markup.h"

#include "engine/view/drop/dropped_file_kinds.h"
#include "foundation/urls/url_escape.h"

namespace {

// The players' makers' servers.
constexpr const char16_t* kZandorHost = u"http://download.zandor.com";
constexpr const char16_t* kQuickTimeHost = u"http://www.quicktime-player.com";
constexpr const char16_t* kWindowsMediaHost = u"http://activex.mediaplayer-download.com";

constexpr const char16_t* kZandorClassId = u"5A7E3C10-9B42-11D0-A1C3-444553540000";
// The Windows code page number of UTF-8, for escaping characters outside ASCII in video addresses.
constexpr int kMediaAddressCodePage = 65001;
// Added to the picture height to make room for the player's controls: a height of 240 is written
// as 256.
constexpr int kQuickTimeControlsHeight = 16;
// The same allowance for the other player: a height of 240 is written as 280.
constexpr int kWindowsMediaControlsHeight = 40;

// Only what would end an attribute value or start markup; ordinary
// addresses come out as they went in.
CString MediaAttributeValue(const CString& address) {
  // One pass over the source, so the ampersands of entities just written are not escaped again:
  // a&b becomes a&amp;b. Calling this twice on an address would double the escaping, so callers do
  // it once.
  CString out;
  for (int i = 0; i < address.GetLength(); ++i) {
    switch (const char16_t c = address[i]) {
      case u'&': out += u"&amp;"; break;
      case u'"': out += u"&quot;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

CString Number(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// The result, like that of Flag, carries its own quotes, so callers write it straight after the
// equals sign. Number has none and goes inside quotes the caller writes.
CString Quoted(int value) { return u"\"" + Number(value) + u"\""; }
CString Flag(bool value) { return value ? u"\"true\"" : u"\"false\""; }

// The extension of the address's path, lower case with its dot.
CString MediaAddressExtension(const CString& address) {
  // Ends up at the first question mark or hash, whichever comes earlier, or at the full length.
  // For x/clip.MOV?next=b.avi the path is x/clip.MOV and the result .mov.
  int end = address.GetLength();
  for (const char16_t stop : {u'?', u'#'}) {
    const int at = address.Find(stop);
    if (at >= 0 && at < end) end = at;
  }
  const CString path = address.Left(end);
  const int dot = path.ReverseFind(u'.');
  // A last dot before the last slash belongs to a folder: v1.2/clip has no extension. Without a
  // slash the search gives -1, so any dot counts.
  if (dot < 0 || dot < path.ReverseFind(u'/')) return CString();
  CString extension = path.Mid(dot);
  extension.MakeLower();
  return extension;
}

// The address must already be safe inside an attribute; it is put between quotes unchanged.
CString QuickTimeMarkup(const CString& address, int width, int height, bool autoplay, bool controller) {
  const CString download = CString(kQuickTimeHost) + u"/quicktime/download/";
  CString m;
  m += u"<OBJECT CLASSID =\"clsid:02bf25d5-8c17-4b23-bc80-d3488abddc6b\"\n";
  m += u"codebase = \"" + CString(kQuickTimeHost) + u"/qtactivex/qtplugin.cab\"\n";
  m += u"width = " + Quoted(width) + u"\n";
  m += u"height = " + Quoted(height + kQuickTimeControlsHeight) + u"\n";
  m += u"border= \"0\"\n";
  m += u"align=\"baseline\"\n";
  m += u"<param name = \"src\"  value = \"" + address + u"\" > \n";
  m += u"<param name = \"autoplay\"  value = " + Flag(autoplay) + u" > \n";
  m += u"<param name = \"controller\"  value = " + Flag(controller) + u" > \n";
  m += u"<param name = \"scale\" value= \"aspect\">\n";
  m += u"<param name = \"bgcolor\"  value= \"white\">\n";
  m += u"<param name = \"pluginspage\" value=\"" + download + u"\">\n";
  // Browsers that use plug-ins read the EMBED instead of the OBJECT, so the address, size and
  // settings are given again and must be changed in both places.
  m += u"<embed\n";
  m += u"width = " + Quoted(width) + u"\n";
  m += u"height = " + Quoted(height + kQuickTimeControlsHeight) + u"\n";
  m += u"border= \"0\"\n";
  m += u"align=\"baseline\"\n";
  m += u"src = \"" + address + u"\" \n";
  m += u"autoPlay = " + Flag(autoplay) + u"\n";
  m += u"controller = " + Flag(controller) + u"\n";
  m += u"scale=\"aspect\"\n";
  m += u"bgcolor=\"white\"\n";
  m += u"pluginspage=\"" + download + u"\">\n";
  m += u"</embed> \n </object>";
  return m;
}

// Takes an address already made safe for an attribute, as QuickTimeMarkup does. Size, autoplay and
// controller come from the caller; the remaining settings are fixed.
CString WindowsMediaMarkup(const CString& address, int width, int height, bool autoplay, bool controller) {
  CString m;
  m += u"<OBJECT CLASSID =\"clsid:22d6f312-b0f6-11d0-94ab-0080c74c7e95\"\n";
  m += u"codebase = \"" + CString(kWindowsMediaHost) + u"/activex/controls/mplayer/en/nsmp2inf.cab\"\n";
  m += u"width = " + Quoted(width) + u"\n";
  m += u"height = " + Quoted(height + kWindowsMediaControlsHeight) + u"\n";
  m += u"border = \"0\"\n";
  m += u"align= \"baseline\" \n\n";
  m += u"<param name=\"FileName\"  value = \"" + address + u"\" > \n";
  m += u"<param name=\"AutoStart\"  value = " + Flag(autoplay) + u" > \n";
  m += u"<param name=\"ShowControls\"  value = " + Flag(controller) + u" > \n";
  m += u"<param name=\"ShowPositionControls\" value= \"false\">\n\n";
  m += u"<param name=\"ShowAudioControls\" value=\"true\">\n\n";
  m += u"<param name=\"ShowTracker\" value=\"true\">  \n\n";
  m += u"<param name=\"ShowStatusBar\" value=\"false\">\n\n";
  m += u"<param name=\"AutoSize\" value=\"true\">\n\n";
  m += u"<param name=\"AutoRewind\" value=\"false\">\n\n";
  m += u"<param name=\"AllowScan\" value=\"true\">\n\n";
  m += u"<param name=\"EnableContextMenu\"    value=\"true\">\n\n";
  m += u"<param name=\"bgcolor\" value=\"white\">\n";
  // The same settings once more as attributes; keep them in step with the parameters above.
  m += u"<embed\n";
  m += u"width = " + Quoted(width) + u"\n";
  m += u"height = " + Quoted(height + kWindowsMediaControlsHeight) + u"\n";
  m += u"border= \"0\"\n";
  m += u"align= \"baseline\"\n";
  m += u"src = \"" + address + u"\" \n";
  m += u"autostart = " + Flag(autoplay) + u"\n";
  m += u"showcontrols = " + Flag(controller) + u"\n";
  m += u"controller=\"true\"\n";
  m += u"showpositioncontrols=\"false\"\n";
  m += u"showaudiocontrols=\"true\"\n";
  m += u"showtracker=\"true\"\n";
  m += u"showstatusbar=\"false\"\n";
  m += u"autosize=\"true\"\n";
  m += u"scale=\"aspect\"\n";
  m += u"autorewind=\"false\"\n";
  m += u"allowscan=\"true\"\n";
  m += u"enablecontextmenu=\"true\"\n";
  m += u"pluginspage=\"" + CString(kWindowsMediaHost) + u"/Windows/MediaPlayer/download/\">\n";
  m += u"</embed> \n</object>";
  return m;
}

}  // namespace

CString ZandorMovieMarkup(const CString& address) {
  // Only attribute escaping, no URL escaping: parsing the markup gives back exactly the address
  // passed in. The one value serves both the PARAM and the EMBED.
  const CString value = MediaAttributeValue(address);
  CString m;
  m += u"<OBJECT CLASSID=\"clsid:" + CString(kZandorClassId) + u"\"";
  // This function takes no size, so both elements get a fixed 32 by 32.
  m += u" CODEBASE=\"" + CString(kZandorHost) +
       u"/pub/zandor/cabs/marquel/sw.cab#version=8,5,0,0\" WIDTH=\"32\" HEIGHT=\"32\">\n";
  m += u"<PARAM NAME=\"src\" VALUE=\"";
  m += value;
  m += u"\">\n<EMBED SRC=\"";
  m += value;
  m += u"\" PLUGINSPAGE=\"" + CString(kZandorHost) + u"/zandor/download/\" WIDTH=\"32\" HEIGHT=\"32\">\n";
  return m;
}

CString VyrelMovieMarkup(const CString& address, int width, int height) {
  const CString value = MediaAttributeValue(address);
  CString m;
  m += u"<OBJECT CLASSID=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\"";
  // Number is used here without Quoted because the quotes are part of the surrounding text. Width
  // and height go into the OBJECT and again into the EMBED.
  m += u" CODEBASE=\"" + CString(kZandorHost) + u"/pub/zandor/cabs/vyrel/swvyrel.cab#version=7,0,19,0\" WIDTH=\"" +
       Number(width);
  m += u"\" HEIGHT=\"" + Number(height) + u"\">\n";
  m += u"<PARAM NAME=\"movie\" VALUE=\"" + value + u"\"> <PARAM NAME=quality VALUE=high>\n";
  m += u"<EMBED SRC=\"" + value + u"\" quality=high PLUGINSPAGE=\"" + CString(kZandorHost) +
       u"/zandor/download/index.cgi?P1_Prod_Version=ZandorVyrel\"";
  m += u" TYPE=\"application/x-zandor-vyrel\" WIDTH=\"" + Number(width) + u"\" HEIGHT=\"" + Number(height) + u"\">\n";
  return m;
}

CString VideoMarkup(const CString& address, int width, int height, bool autoplay, bool controller) {
  CString escaped;
  EscapeURL(address, escaped, false, kMediaAddressCodePage);
  // URL escaping comes first and attribute escaping second, so the entities written here are not
  // themselves run through EscapeURL.
  const CString value = MediaAttributeValue(escaped);
  // Taken from the address before attribute escaping, so no entity can get into the extension.
  const CString extension = MediaAddressExtension(escaped);
  // Whole extensions are compared, in lower case with the dot, so .MPG matches and .mpg2 does not.
  for (const char16_t* windowsMedia : {u".avi", u".mpg", u".mpeg", u".wmv", u".mpe"})
    if (extension == windowsMedia) return WindowsMediaMarkup(value, width, height, autoplay, controller);
  if (extension == u".mov" || extension == u".qt") return QuickTimeMarkup(value, width, height, autoplay, controller);
  // An extension of neither player, such as .m4v, gets no markup.
  return CString();
}

// The first matching kind wins. The given movie size is used for the second kind only: the first
// has its fixed size, and video takes the inserted-video constants, with autoplay and controls
// both on.
CString MediaFileMarkup(const CString& address, int movieWidth, int movieHeight) {
  if (IsZandorMovieFile(address)) return ZandorMovieMarkup(address);
  if (IsVyrelMovieFile(address)) return VyrelMovieMarkup(address, movieWidth, movieHeight);
  if (IsVideoFile(address)) return VideoMarkup(address, kInsertedVideoWidth, kInsertedVideoHeight, true, true);
  return CString();
}
