/*
 * Routes the foundation's calls to other subsystems through one process-wide table of function
 * pointers. Each wrapper copies its pointer and calls it only when it is set; several also check
 * the object handed on, so a null view, frame or manager gives the neutral result without reaching
 * the slot. Lookups from view to frame to manager to address can therefore be chained without
 * checks in between. The message box and the three address conversions have a working fallback
 * instead of an empty answer.
 */
#include "foundation/neighbours/neighbour_services.h"

#include <string>

#include "platform/base/strings/hex_digit.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/win/system/message_box.h"

namespace {

// Percent escapes become bytes, each run of them read as UTF-8.
CString DecodePercentEscapes(const CString& text) {
  std::u16string out;
  // Collects the bytes of adjacent escapes, because one character may span several: %C3%A9 gives
  // C3 A9, which decode to a single letter only together.
  std::string bytes;
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t c = text[i];
    // Both digits must exist and be hexadecimal, otherwise the percent sign is kept as text: "50%"
    // and "%zz" stay as they are.
    if (c == u'%' && i + 2 < length && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // For %2F this is 2 * 16 + 15 = 47, a slash.
      bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
      continue;
    }
    // An ordinary character ends the run, so the pending bytes are decoded before it is appended;
    // with none pending this adds nothing.
    out += pl::FromUtf8(bytes);
    bytes.clear();
    out += c;
  }
  // Flushes escapes that end the text, as in "a%20", which no later character would.
  out += pl::FromUtf8(bytes);
  return CString(std::move(out));
}

}  // namespace

FoundationNeighbourServices& GetFoundationNeighbourServices() {
  static FoundationNeighbourServices services;
  return services;
}

// settings keeps the caller's values when no function is installed, so the return value must be
// checked before they are taken for a role's.
bool ServiceGetCurrentGroupSettings(RoleImageSettings& settings) {
  auto get = GetFoundationNeighbourServices().getCurrentGroupSettings;
  return get && get(settings);
}

CorvelView* ServiceGetActiveCorvelView() {
  auto get = GetFoundationNeighbourServices().getActiveCorvelView;
  return get ? get() : nullptr;
}

CorvelDoc* ServiceViewDocument(CorvelView* view) {
  auto get = GetFoundationNeighbourServices().viewDocument;
  return get && view ? get(view) : nullptr;
}

HWND ServiceViewFrameWindow(CorvelView* view) {
  auto get = GetFoundationNeighbourServices().viewFrameWindow;
  return get && view ? get(view) : nullptr;
}

FileStateManager* ServiceFileStateManagerFromFrame(HWND frame) {
  auto get = GetFoundationNeighbourServices().fileStateManagerFromFrame;
  return get && frame ? get(frame) : nullptr;
}

CString ServiceFileStateManagerGetURL(FileStateManager* manager, bool withoutQueryAndFragment) {
  auto get = GetFoundationNeighbourServices().fileStateManagerGetURL;
  return get && manager ? get(manager, withoutQueryAndFragment) : CString();
}

CString ServiceMakeReferenceForPage(const CString& pageAddress, const CString& localPath, int flag,
                                    const CString& suffix) {
  auto make = GetFoundationNeighbourServices().makeReferenceForPage;
  return make ? make(pageAddress, localPath, flag, suffix) : CString();
}

void ServiceGetImageDimensions(CorvelDoc* context, const CString& address, int& width, int& height) {
  // Set before the call, so that a slot that is unset or leaves the sizes alone reports -1 for
  // both.
  width = height = -1;
  if (auto get = GetFoundationNeighbourServices().getImageDimensions) get(context, address, width, height);
}

bool ServiceResampleImage(const CString& sourceAddress, const CString& targetReference, int width, int height,
                          int jpegQuality) {
  auto resample = GetFoundationNeighbourServices().resampleImage;
  return resample && resample(sourceAddress, targetReference, width, height, jpegQuality);
}

StyleLookupTable* ServiceDocumentStyleLookupTable(CorvelDoc* document) {
  auto get = GetFoundationNeighbourServices().documentStyleLookupTable;
  return get && document ? get(document) : nullptr;
}

void ServiceDocumentBeginEdit(CorvelDoc* document, const RunRange& range, const EditDescriptor& descriptor) {
  if (auto begin = GetFoundationNeighbourServices().documentBeginEdit) begin(document, range, descriptor);
}

void ServiceDocumentEndEdit(CorvelDoc* document) {
  if (auto end = GetFoundationNeighbourServices().documentEndEdit) end(document);
}

Run* ServiceOpenTemporaryDocument(const CString& path) {
  auto open = GetFoundationNeighbourServices().openTemporaryDocument;
  return open ? open(path) : nullptr;
}

void ServiceCloseTemporaryDocument(Run* root) {
  if (auto close = GetFoundationNeighbourServices().closeTemporaryDocument) close(root);
}

int ServiceLocalizedMessageBox(const char16_t* key, UINT type) {
  if (auto show = GetFoundationNeighbourServices().localizedMessageBox) return show(key, type);
  return AfxMessageBox(key, type);
}

CString ServiceUnescape(const CString& address) {
  if (auto unescape = GetFoundationNeighbourServices().unescape) return unescape(address);
  return DecodePercentEscapes(address);
}

CString ServiceLocalPathToURI(const CString& path) {
  if (auto convert = GetFoundationNeighbourServices().localPathToURI) return convert(path);
  return CString(pl::PathToFileURL(path.View()));
}

CString ServiceURIToLocalPath(const CString& address) {
  if (auto convert = GetFoundationNeighbourServices().uriToLocalPath) return convert(address);
  return CString(pl::FileURLToPath(address.View()));
}
