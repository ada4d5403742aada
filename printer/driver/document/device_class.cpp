// The job and page steps of the drawing sink.
#include "printer/driver/document/device_class.h"

#include "printer/driver/document/font_files.h"
#include "printer/driver/document/job_status.h"
#include "printer/driver/fonts/system_font.h"

using GrendakBase::SharedString;

// Falls back to InstalledSystemFont when no maker is given, and sets a default page so that the
// bitmap collector and media writer have a size, tolerances and quality from the start.
DeviceClass::DeviceClass(SystemFontMaker makeSystemFont) : makeSystemFont_(std::move(makeSystemFont)) {
  if (!makeSystemFont_) makeSystemFont_ = [] { return static_cast<SystemFont*>(new InstalledSystemFont); };
  store_.Reset();
  SetPageSetup(kDefaultPaperWidth, kDefaultPaperHeight, kDefaultResolution, MediaWriter::kDefaultJpegQuality);
}

// A job still open is closed as aborted through ResetDocument.
DeviceClass::~DeviceClass() {
  try {
    ResetDocumentAndSettings();
  } catch (...) {
    // A destructor cannot report; the job's status stays as last written.
  }
}

// Accepts each page. A false result would make BeginPage fail after the page start has already
// been written.
bool DeviceClass::PageStarted(std::uint32_t) { return true; }

bool DeviceClass::SetPageSetup(std::uint32_t paperWidth, std::uint32_t paperHeight, std::uint32_t resolution,
                               std::int32_t quality) {
  paperWidth_ = paperWidth;
  paperHeight_ = paperHeight;
  resolution_ = resolution;
  // Fractions of a pixel are cut off, not rounded: 210000 at resolution 600 gives 4960.63, stored
  // as 4960.
  pageWidth_ = static_cast<std::uint32_t>(paperWidth * (1.0 / 25400) * resolution);
  pageHeight_ = static_cast<std::uint32_t>(paperHeight * (1.0 / 25400) * resolution);
  bitmaps_.SetPageSize(static_cast<std::int32_t>(pageWidth_), static_cast<std::int32_t>(pageHeight_));
  bitmaps_.SetTolerances(static_cast<std::int32_t>(resolution));
  // Quality 0 and values above 100 select the default; 100 itself is accepted.
  mediaWriter_.SetJpegQuality(quality == 0 || quality > 100 ? MediaWriter::kDefaultJpegQuality : quality);
  return true;
}

// A non-empty jobFolder_ is what marks a job as open for the page methods and FinishDocument. The
// header is written at once, so title and page setup have to be in place before this call.
void DeviceClass::OpenJob(const SharedString& folder) {
  jobFolder_ = folder;
  bitmaps_.SetFolder(folder);
  SharedString path(folder);
  // No separator is added, so the folder must already end with one.
  path.Append(u"media.oskl");
  pageWriter_.Open(path);
  WriteDocumentHeader();
}

bool DeviceClass::WriteDocumentHeader() {
  return pageWriter_.WriteDocumentHeader(sourceTitle_, pageWidth_, pageHeight_, resolution_);
}

bool DeviceClass::StartPage() {
  pageWriter_.WritePageStart(pageWidth_, pageHeight_);
  return true;
}

bool DeviceClass::BeginPage() {
  if (jobFolder_.Length() == 0) return false;
  StartPage();
  if (!PageStarted(pageCount_)) return false;
  // pageCount_ counts finished pages. With two done, the page now starting is reported as 3.
  WriteStatusFile(jobFolder_, StatusValue(kJobPageStarted, pageCount_ + 1));
  return true;
}

// Pending bitmaps and masked fills are flushed before the page end is written, or they would land
// outside their page. The count goes up last, once the page is complete.
void DeviceClass::EndPageContent() {
  bitmaps_.FlushBitmap();
  maskedFills_.FlushMaskedFill();
  bitmaps_.ResetPage();
  pageWriter_.WritePageEnd();
  ++pageCount_;
}

bool DeviceClass::EndPage() {
  if (!pageWriter_.IsOpen()) return false;
  EndPageContent();
  return true;
}

// Starts a page that NextBand will step through. Unlike BeginPage, it does not ask PageStarted.
bool DeviceClass::BeginBandedPage() {
  if (!banded_ || jobFolder_.Length() == 0) return false;
  bandLeft_ = 0;
  bandTop_ = 0;
  bandIndex_ = 0;
  bitmaps_.SetYOffset(0);
  StartPage();
  WriteStatusFile(jobFolder_, StatusValue(kJobPageStarted, pageCount_ + 1));
  return true;
}

// Moves to the next band and returns its origin, or ends the page and returns -1, -1. With height
// 2500 and bands of 1000, the tops are 0, 1000 and 2000; the next step is capped at 2500 and ends
// the page.
bool DeviceClass::NextBand(std::int32_t& x, std::int32_t& y) {
  if (!pageWriter_.IsOpen() || !banded_) return false;
  std::int64_t newTop = std::int64_t{bandTop_} + bandHeight_;
  if (newTop > pageHeight_) newTop = pageHeight_;
  if (newTop < pageHeight_) {
    bandTop_ = static_cast<std::int32_t>(newTop);
    bandLeft_ = 0;
    ++bandIndex_;
    x = 0;
    y = bandTop_;
  } else {
    // The page's images and masked fills are written on the page they
    // belong to, as at the end of an unbanded page.
    EndPageContent();
    bandTop_ = 0;
    bandLeft_ = 0;
    bandIndex_ = 0;
    x = -1;
    y = -1;
  }
  // Set after EndPageContent, so the last flush still uses the last band's offset. After the final
  // band this puts it back to 0.
  bitmaps_.SetYOffset(bandTop_);
  return true;
}

// Closes the job once: clearing jobFolder_ at the end turns a second call into a no-op. The
// closing sections and font files are written for kJobEnded alone, not for an aborted job.
void DeviceClass::FinishDocument(std::uint32_t state) {
  if (jobFolder_.Length() == 0) return;
  if (!finished_ && state == kJobEnded) {
    pageWriter_.WriteOutputSection(saveTo_, mailTo_, suppressBookmarks_, viewResults_);
    pageWriter_.WriteSecuritySection(accessPassword_, restrictionsPassword_, restrictionFlags_);
    pageWriter_.WriteDocumentInfo(properties_);
    pageWriter_.WriteRootEnd();
    WriteFontFiles(store_, jobFolder_);
  }
  pageWriter_.Close();
  // Written after the page file is closed, so the final status does not appear while that file is
  // still open. States other than kJobEnded report 0 pages.
  if (!finished_) WriteStatusFile(jobFolder_, StatusValue(state, state == kJobEnded ? pageCount_ : 0));
  jobFolder_.Clear();
  bitmaps_.SetFolder(SharedString());
}

// Drops the document's content but keeps settings such as title, passwords and output target.
// FinishDocument runs first because it needs the folder; after a normal end it finds none and does
// nothing.
void DeviceClass::ResetDocument() {
  FinishDocument(kJobAborted);
  jobFolder_.Clear();
  idCounter_ = 0;
  pageCount_ = 0;
  bandLeft_ = 0;
  bandTop_ = 0;
  bandIndex_ = 0;
  pendingMode_ = kPendingNone;
  store_.Reset();
  fontEntries_.clear();
  glyphRuns_.clear();
  fontKeys_.clear();
  fontEntryKeys_.clear();
  maskKeys_.clear();
  maskRecords_.clear();
  bitmaps_.Reset();
  maskedFills_.Reset();
  mediaWriter_.Reset();
}

void DeviceClass::ResetDocumentAndSettings() {
  ResetDocument();
  saveTo_.Clear();
  mailTo_.Clear();
  sourceTitle_.Clear();
  accessPassword_.Clear();
  restrictionsPassword_.Clear();
  restrictionFlags_ = 0;
  suppressBookmarks_ = false;
  viewResults_ = false;
  properties_.clear();
}

// Moves a running document to another device, which goes on writing the same job. Taking over from
// itself is refused, since the clearing below would wipe the document.
void DeviceClass::TakeOverDocument(DeviceClass& from, DeviceClass& to) {
  if (&from == &to) return;
  to.pageWriter_.TakeOver(from.pageWriter_);
  to.mediaWriter_.TakeOver(from.mediaWriter_);
  to.pendingMode_ = from.pendingMode_;
  from.pendingMode_ = kPendingNone;
  to.bitmaps_.TakeOver(from.bitmaps_);
  // The new device keeps its own page geometry.
  to.bitmaps_.SetPageSize(static_cast<std::int32_t>(to.pageWidth_), static_cast<std::int32_t>(to.pageHeight_));
  to.bitmaps_.SetTolerances(static_cast<std::int32_t>(to.resolution_));
  to.fontKeys_ = std::move(from.fontKeys_);
  to.fontEntryKeys_ = std::move(from.fontEntryKeys_);
  to.maskKeys_ = std::move(from.maskKeys_);
  to.maskRecords_ = std::move(from.maskRecords_);
  // A moved-from container has unspecified contents, so it is emptied explicitly.
  from.fontKeys_.clear();
  from.fontEntryKeys_.clear();
  from.maskKeys_.clear();
  from.maskRecords_.clear();
  // The source comes first here, unlike in the member TakeOver calls.
  ObjectStore::TakeOver(from.store_, to.store_);
  to.fontEntries_ = std::move(from.fontEntries_);
  to.glyphRuns_ = std::move(from.glyphRuns_);
  from.fontEntries_.clear();
  from.glyphRuns_.clear();
  to.sourceTitle_ = from.sourceTitle_;
  to.accessPassword_ = from.accessPassword_;
  to.restrictionsPassword_ = from.restrictionsPassword_;
  to.restrictionFlags_ = from.restrictionFlags_;
  from.sourceTitle_.Clear();
  from.accessPassword_.Clear();
  from.restrictionsPassword_.Clear();
  from.restrictionFlags_ = 0;
  to.mediaWriter_.SetJpegQuality(from.mediaWriter_.JpegQuality());
  to.jobFolder_ = from.jobFolder_;
  to.bitmaps_.SetFolder(from.jobFolder_);
  to.saveTo_ = from.saveTo_;
  to.mailTo_ = from.mailTo_;
  to.pageCount_ = from.pageCount_;
  to.idCounter_ = from.idCounter_;
  to.suppressBookmarks_ = from.suppressBookmarks_;
  to.viewResults_ = from.viewResults_;
  to.properties_ = from.properties_;
  to.maskedFills_.CopyFrom(from.maskedFills_);
  // The old device keeps its jobFolder_. This flag stops its FinishDocument from writing closing
  // sections or a status into the folder the new device now uses.
  from.finished_ = true;
}

// Turns a y within the band into one on the page: with the band at 1000, 20 becomes 1020.
double DeviceClass::AddBandOffset(double y) const { return banded_ ? y + bandTop_ : y; }

// Drawing of the same kind keeps collecting. A change of kind first writes what is pending, which
// preserves the drawing order between bitmaps and paths.
void DeviceClass::SetPendingMode(std::int32_t kind) {
  if (kind == pendingMode_) return;
  // While a mask is being captured the strips stay collected, because a flush here would turn a
  // partial collection into the mask.
  if (pendingMode_ == kPendingBitmaps && bitmaps_.MaskState() != kMaskCapturing) bitmaps_.FlushBitmap();
  if (pendingMode_ == kPendingPaths) maskedFills_.FlushMaskedFill();
  pendingMode_ = kind;
}
