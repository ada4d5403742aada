// What the store's tests share: the resource library of the source tree,
// a host with a clock the test turns and one site, picture files written
// with Qt, and a memory DC to draw into.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>
#include <vector>

#include "foundation/drawing/dc32.h"
#include "foundation/files/file_url_paths.h"
#include "images/store/store_host.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"

inline CString WindowsPath(const std::string& native) { return CString(pl::FromNative(native).c_str()); }
inline CString FileURL(const std::string& native) {
  CString url;
  PathToFileURL(WindowsPath(native), url);
  return url;
}

// Writes a PNG of one colour (a second colour in its top-left quarter when
// given) and answers its native path.
inline std::string WritePng(const pl::ScratchFolder& folder, const std::string& name, int w, int h, QColor colour,
                            QColor quarter = QColor()) {
  const std::string path = folder.Write(name, "");
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  if (quarter.isValid())
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x) image.setPixelColor(x, y, quarter);
  EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
  return path;
}

// The program's resource library, made current while the object lives.
class SourceResources {
 public:
  SourceResources() : previous_(AfxGetResourceHandle()) {
    const std::u16string folder = pl::FromUtf8(pl::SourceDir() + "/resources");
    HINSTANCE library = pl::LoadResourceLibrary(folder.c_str());
    EXPECT_NE(library, nullptr);
    AfxSetResourceHandle(library);
  }
  ~SourceResources() { AfxSetResourceHandle(previous_); }

 private:
  HINSTANCE previous_;
};

class TestStoreHost : public URLObjectStoreHost {
 public:
  TestStoreHost() { SetURLObjectStoreHost(this); }
  ~TestStoreHost() override { SetURLObjectStoreHost(nullptr); }

  DWORD_PTR AddIdleHandler(IdleHandler* handler, DWORD priority) override {
    if (refuseIdle) return 0;
    idle.push_back({handler, priority});
    return idle.size();
  }
  void RemoveIdleHandler(DWORD_PTR node) override { removed.push_back(node); }
  bool FindSiteByLocalPath(const CString& path, StoreSite& out) override {
    if (site.localRoot.IsEmpty() || path.Left(site.localRoot.GetLength()).CompareNoCase(site.localRoot) != 0)
      return false;
    out = site;
    return true;
  }
  bool LocalPathOfSiteURL(const CString& url, CString& path) override {
    if (site.url.IsEmpty() || url.Left(site.url.GetLength()) != site.url) return false;
    CString rest = url.Mid(site.url.GetLength());
    rest.Replace(u'/', u'\\');
    path = site.localRoot + rest;
    return true;
  }
  bool SiteURLOfLocalPath(const StoreSite& in, const CString& path, CString& url) override {
    CString rest = path.Mid(in.localRoot.GetLength());
    rest.Replace(u'\\', u'/');
    url = in.url + rest;
    return true;
  }
  void TransferToSite(const CString& path) override { transferred.push_back(path); }
  void WarnLowMemory() override { ++lowMemoryWarnings; }
  int DisplayBitsPerPixel() override { return bitsPerPixel; }
  time_t Now() override { return now; }
  DWORD TickCount() override { return tick; }

  struct Registration {
    IdleHandler* handler;
    DWORD priority;
  };
  std::vector<Registration> idle;
  std::vector<DWORD_PTR> removed;
  std::vector<CString> transferred;
  StoreSite site;  // local root with a trailing backslash, address with "/"
  int lowMemoryWarnings = 0;
  int bitsPerPixel = 32;
  bool refuseIdle = false;  // no idle time to be had
  time_t now = 1000;
  DWORD tick = 50000;
};

// A memory DC over a white bitmap.
class TestCanvas {
 public:
  TestCanvas(int w, int h) {
    gdi::EnsureGuiApplication();
    dc.Attach(::CreateCompatibleDC(nullptr));
    bitmap_ = ::CreateCompatibleBitmap(GetScreenDC(), w, h);
    old_ = ::SelectObject(dc.m_hDC, bitmap_);
    RECT all{0, 0, w, h};
    dc.FillSolidRect(&all, RGB(255, 255, 255));
  }
  ~TestCanvas() {
    ::SelectObject(dc.m_hDC, old_);
    dc.DeleteDC();
    ::DeleteObject(bitmap_);
  }
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;
  COLORREF At(int x, int y) { return ::GetPixel(dc.m_hDC, x, y) & 0xFFFFFF; }

  DDC dc;

 private:
  HBITMAP bitmap_;
  HGDIOBJ old_;
};
