/*
 * Words a refusal, shows it when the host offers a message box, and returns the same text either
 * way.
 */
#include "script/extensions/untrusted_folder_refusal.h"

#include <algorithm>

#include "platform/win/system/message_box.h"
#include "script/runtime/script_host.h"

CString ShowUntrustedFolderRefusal(const char16_t* what, const char16_t* verb, const CString& path) {
  // The later separator of either kind ends the folder; with none, or only one at position 0, the
  // whole path is named.
  const int separator = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  const CString folder = separator > 0 ? path.Left(separator) : path;
  const CString text = CString(u"The ") + what + u" \"" + path + u"\" was not " + verb +
                       u": other users can change the folder \"" + folder + u"\" it is in.";
  if (const auto messageBox = GetScriptHostServices().messageBox) messageBox(text, MB_OK | MB_ICONERROR);
  return text;
}
