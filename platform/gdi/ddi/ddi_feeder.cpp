// The driver feeding core: loading and enabling, page control and banding.
// The drawing calls are in ddi_feeder_drawing.cpp.
#include "platform/gdi/ddi/ddi_feeder.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/base/system/last_error.h"
#include "platform/base/system/library.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/ddi/eng_canvas.h"

namespace ddi {
namespace {

// Brings a printer driver up and steps it through a document. Open gathers the driver's functions
// into a hook table that the later calls look up, then creates the device and its surface; Close
// undoes this in reverse. Two flags, for an open document and an open page, decide which calls are
// accepted. Drawing passes through Run, which executes it at once or, on a banding surface,
// records it for EndPage to replay in each band. A set of live feeders under one mutex lets a
// handle coming from a driver be checked before use.
std::mutex& FeederMutex() {
  static std::mutex m;
  return m;
}
// The set is allocated and not freed, so a feeder destroyed during static destruction can still
// remove itself.
std::unordered_set<const void*>& LiveFeeders() {
  static auto* live = new std::unordered_set<const void*>;
  return *live;
}

// A driver that keeps answering bands is stopped after this many.
constexpr int kMaxBandsPerPage = 1 << 16;

}  // namespace

// Registering here, before Open, lets FromHdev resolve the handle while the driver is still inside
// its enable calls.
DdiFeeder::DdiFeeder() {
  std::lock_guard lock(FeederMutex());
  LiveFeeders().insert(this);
}

DdiFeeder::~DdiFeeder() {
  // Close runs before the lock is taken: a disable hook that led back to FromHdev would otherwise
  // lock the same non-recursive mutex twice. The feeder also stays findable until the driver is
  // done.
  Close();
  std::lock_guard lock(FeederMutex());
  LiveFeeders().erase(this);
}

DdiFeeder* DdiFeeder::FromHdev(HDEV hdev) {
  std::lock_guard lock(FeederMutex());
  // Only the address is compared, so a stale or foreign handle is never dereferenced and gives
  // null.
  return LiveFeeders().count(hdev) ? reinterpret_cast<DdiFeeder*>(hdev) : nullptr;
}

bool DdiFeeder::Open(const std::u16string& driverPath, const std::u16string& deviceName, const DEVMODEW* devmode,
                     HANDLE printer) {
  // A failure from here on returns without cleaning up; the members already set tell Close, run by
  // the destructor, what to undo.
  library_ = LoadLibraryW(driverPath.c_str());
  if (!library_) {
    if (GetLastError() == 0) SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  auto enableDriver = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(library_, "DrvEnableDriver"));
  if (!enableDriver) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return false;
  }
  DRVENABLEDATA data{};
  // Clearing the error first separates a code the driver sets from an old one; the general failure
  // is filled in only when the driver set none.
  SetLastError(0);
  if (!enableDriver(DDI_DRIVER_VERSION_NT5, sizeof data, &data)) {
    if (GetLastError() == 0) SetLastError(ERROR_GEN_FAILURE);
    return false;
  }
  // Entries with an index past INDEX_LAST or a null function are skipped, and a repeated index
  // keeps its last entry.
  for (ULONG i = 0; i < data.c && data.pdrvfn; ++i)
    if (data.pdrvfn[i].iFunc <= INDEX_LAST && data.pdrvfn[i].pfn) hooks_[data.pdrvfn[i].iFunc] = data.pdrvfn[i].pfn;
  auto enablePdev = Hook<PFN_DrvEnablePDEV>(0, INDEX_DrvEnablePDEV);
  auto enableSurface = Hook<PFN_DrvEnableSurface>(0, INDEX_DrvEnableSurface);
  if (!enablePdev || !enableSurface) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return false;
  }
  if (devmode) {
    const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
    // A DEVMODEW is followed by the driver's private data, so the copy spans dmSize plus
    // dmDriverExtra bytes.
    devmode_.assign(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
  }
  deviceName_ = deviceName;
  printer_ = printer;
  SetLastError(0);
  dhpdev_ = enablePdev(devmode_.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode_.data()), nullptr, 0, nullptr,
                       sizeof caps_, reinterpret_cast<ULONG*>(&caps_), sizeof info_, &info_,
                       reinterpret_cast<HDEV>(this), deviceName_.data(), printer);
  if (!dhpdev_) {
    if (GetLastError() == 0) SetLastError(ERROR_GEN_FAILURE);
    return false;
  }
  if (auto complete = Hook<PFN_DrvCompletePDEV>(0, INDEX_DrvCompletePDEV))
    complete(dhpdev_, reinterpret_cast<HDEV>(this));
  SetLastError(0);
  hsurf_ = enableSurface(dhpdev_);
  EngSurface* surface = AsEngSurface(hsurf_);
  // The driver must return an engine surface tied to this feeder. On refusal surface_ stays null,
  // which makes StartDoc fail, while hsurf_ is kept so that Close still disables the surface.
  if (!surface || surface->feeder != this) {
    if (GetLastError() == 0) SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  surface_ = surface;
  return true;
}

void DdiFeeder::Close() {
  if (inDocument_) AbortDoc();
  if (dhpdev_) {
    if (hsurf_)
      if (auto disable = Hook<PFN_DrvDisableSurface>(0, INDEX_DrvDisableSurface)) disable(dhpdev_);
    if (auto disable = Hook<PFN_DrvDisablePDEV>(0, INDEX_DrvDisablePDEV)) disable(dhpdev_);
  }
  dhpdev_ = nullptr;
  hsurf_ = nullptr;
  surface_ = nullptr;
  // The library goes last because the hooks called above are code inside it.
  if (library_) {
    if (auto disable = reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(library_, "DrvDisableDriver"))) disable();
    FreeLibrary(library_);
  }
  library_ = nullptr;
}

bool DdiFeeder::Reset(const DEVMODEW* devmode) {
  auto enablePdev = Hook<PFN_DrvEnablePDEV>(0, INDEX_DrvEnablePDEV);
  auto enableSurface = Hook<PFN_DrvEnableSurface>(0, INDEX_DrvEnableSurface);
  auto reset = Hook<PFN_DrvResetPDEV>(0, INDEX_DrvResetPDEV);
  auto disablePdev = Hook<PFN_DrvDisablePDEV>(0, INDEX_DrvDisablePDEV);
  if (!dhpdev_ || inPage_ || !devmode || !enablePdev || !enableSurface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  // The new mode, caps and info stay in locals until the switch, so a refusal by either hook
  // leaves the old device's values untouched.
  std::vector<BYTE> mode(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
  GDIINFO caps{};
  DEVINFO info{};
  SetLastError(0);
  const DHPDEV next = enablePdev(reinterpret_cast<DEVMODEW*>(mode.data()), nullptr, 0, nullptr, sizeof caps,
                                 reinterpret_cast<ULONG*>(&caps), sizeof info, &info, reinterpret_cast<HDEV>(this),
                                 deviceName_.data(), printer_);
  if (!next) {
    if (GetLastError() == 0) SetLastError(ERROR_GEN_FAILURE);
    return false;
  }
  // Both devices exist at this point, so the driver can carry state from the old to the new. A
  // driver without this hook is switched over without being asked.
  if (reset && !reset(dhpdev_, next)) {
    if (disablePdev) disablePdev(next);
    if (GetLastError() == 0) SetLastError(ERROR_GEN_FAILURE);
    return false;
  }
  if (hsurf_)
    if (auto disable = Hook<PFN_DrvDisableSurface>(0, INDEX_DrvDisableSurface)) disable(dhpdev_);
  if (disablePdev) disablePdev(dhpdev_);
  dhpdev_ = next;
  caps_ = caps;
  info_ = info;
  devmode_ = std::move(mode);
  hsurf_ = nullptr;
  surface_ = nullptr;
  if (auto complete = Hook<PFN_DrvCompletePDEV>(0, INDEX_DrvCompletePDEV))
    complete(dhpdev_, reinterpret_cast<HDEV>(this));
  SetLastError(0);
  hsurf_ = enableSurface(dhpdev_);
  EngSurface* surface = AsEngSurface(hsurf_);
  if (!surface || surface->feeder != this) {
    if (GetLastError() == 0) SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  surface_ = surface;
  return true;
}

QSize DdiFeeder::PageSize() const {
  return QSize(static_cast<int>(caps_.ulHorzRes), static_cast<int>(caps_.ulVertRes));
}

bool DdiFeeder::StartDoc(const std::u16string& name, DWORD jobId) {
  if (!surface_ || inDocument_) return false;
  // The hook takes a writable string, so it gets a copy.
  std::u16string title = name;
  auto start = Hook<PFN_DrvStartDoc>(0, INDEX_DrvStartDoc);
  if (start && !start(surface_, title.data(), jobId)) return false;
  inDocument_ = true;
  return true;
}

bool DdiFeeder::StartPage() {
  if (!inDocument_ || inPage_) return false;
  auto start = Hook<PFN_DrvStartPage>(0, INDEX_DrvStartPage);
  if (start && !start(surface_)) return false;
  // Also drops calls left behind by a page whose banding could not start.
  page_.clear();
  inPage_ = true;
  return true;
}

bool DdiFeeder::EndPage() {
  if (!inPage_) return false;
  inPage_ = false;
  auto* surface = static_cast<EngSurface*>(surface_);
  if (surface->banding) {
    auto startBanding = Hook<PFN_DrvStartBanding>(0, INDEX_DrvStartBanding);
    auto nextBand = Hook<PFN_DrvNextBand>(0, INDEX_DrvNextBand);
    if (!startBanding || !nextBand) return false;
    POINTL origin{};
    if (!startBanding(surface_, &origin)) return false;
    // The driver ends the page by setting the origin to (-1, -1).
    for (int n = 0; n < kMaxBandsPerPage && !(origin.x == -1 && origin.y == -1); ++n) {
      const Band band{QPoint(origin.x, origin.y)};
      // The surface is only as large as a band, so its rectangle is moved to page coordinates.
      // With 512 rows and an origin at y = 1024 it covers rows 1024 to 1535, and a call reaching
      // only rows 900 to 1000 is skipped; a call of unknown reach is always sent.
      const QRect inBand = SurfaceRect(surface_).translated(band.origin);
      for (const PageOp& call : page_)
        if (!call.reach || call.reach->intersects(inBand)) call.op(band);
      if (!nextBand(surface_, &origin)) break;
    }
  }
  page_.clear();
  auto send = Hook<PFN_DrvSendPage>(0, INDEX_DrvSendPage);
  return !send || send(surface_);
}

bool DdiFeeder::EndDoc() {
  if (!inDocument_) return false;
  // If the page fails, the document stays open and can still be aborted.
  if (inPage_ && !EndPage()) return false;
  inDocument_ = false;
  auto end = Hook<PFN_DrvEndDoc>(0, INDEX_DrvEndDoc);
  return !end || end(surface_, 0);
}

bool DdiFeeder::AbortDoc() {
  if (!inDocument_) return false;
  page_.clear();
  inPage_ = false;
  inDocument_ = false;
  auto end = Hook<PFN_DrvEndDoc>(0, INDEX_DrvEndDoc);
  return !end || end(surface_, ED_ABORTDOC);
}

ULONG DdiFeeder::Escape(ULONG code, ULONG inSize, const void* in, ULONG outSize, void* out) {
  auto escape = Hook<PFN_DrvEscape>(0, INDEX_DrvEscape);
  if (!escape || !surface_) return 0;
  // A null input counts as zero bytes whatever inSize says, and the hook then receives a null
  // pointer.
  std::vector<BYTE> copy(static_cast<const BYTE*>(in), static_cast<const BYTE*>(in) + (in ? inSize : 0));
  return escape(surface_, code, static_cast<ULONG>(copy.size()), copy.empty() ? nullptr : copy.data(), outSize, out);
}

// On a banding surface op runs after the caller has returned, and possibly many times, so it must
// own what it captures and leave it reusable. Outside a page it is dropped there; without banding
// it runs once, at origin zero.
void DdiFeeder::Run(Op op, std::optional<QRect> reach) {
  if (!surface_) return;
  if (static_cast<EngSurface*>(surface_)->banding) {
    if (inPage_) page_.push_back({std::move(op), reach});
    return;
  }
  op(Band{});
}

}  // namespace ddi
