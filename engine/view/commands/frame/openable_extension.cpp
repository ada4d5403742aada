/*
 * Decides from the extension alone whether a path may be opened as a page, and tells the user when
 * it may not.
 */
#include <array>
#include <string_view>

#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

// Files of these kinds are pictures, media or code, never pages.
constexpr std::array<std::u16string_view, 12> kRefusedPageExtensions = {
    u"GIF", u"JPG", u"JPEG", u"PNG", u"SPL", u"SWF", u"DCR", u"DIR", u"DXR", u"OCX", u"CLASS", u"AAM"};

}  // namespace

bool CorvelFrame::CheckOpenableExtension(const CString& path) {
  // The last dot of the whole path counts: "C:\a.b\page" yields "B\PAGE", which matches no refused
  // kind and passes.
  const int dot = path.ReverseFind(u'.');
  if (dot < 0) return true;
  CString extension = path.Mid(dot + 1);
  extension.MakeUpper();
  if (extension == u"HTML" || extension == u"HTM") return true;
  for (std::u16string_view refused : kRefusedPageExtensions) {
    if (extension.View() != refused) continue;
    extension.MakeLower();
    CString text;
    FormatNumberedString(text, kRefusedExtensionText, extension.GetString());
    AfxMessageBox(text, MB_OK, 0);
    return false;
  }
  // Unknown extensions pass, since the table lists what is refused.
  return true;
}
