/*
 * Creates, reads, writes and recolours device-independent bitmaps, each held in one movable global
 * block with the header, colour table and pixels back to back. Loading takes two steps:
 * ReadDIBHeader checks the file, builds a block of header and table and leaves the file at the
 * pixels, then LoadDIBFile copies that block into a larger one and reads the pixels behind it. The
 * reader turns each header into the 40-byte form with biClrUsed and biSizeImage filled in, and the
 * other functions work from those fields. Blocks and palettes handed out belong to the caller;
 * failure is a null or 0.
 */
#include "images/dib/dib_files.h"

#include <cstring>
#include <vector>

#include "platform/base/system/global_memory.h"
#include "platform/fs/file.h"
#include "platform/gdi/afxgdi.h"

namespace {

constexpr WORD kBitmapFileType = 0x4D42;  // "BM"
constexpr DWORD kCoreHeaderSize = 12;
// The 40-byte header and a full table of 256 four-byte entries: 40 + 256 * 4 = 1064.
constexpr SIZE_T kLargestHeaderAndTable = 1064;
constexpr int kDibIndexMode = 1;

// Written as 0x00RRGGBB; in little-endian memory the bytes lie blue, green, red, zero, which is
// the order of an RGBQUAD, so CreateDIB can store them whole.
const DWORD kDefaultDibColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

struct DibCoreHeader {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};

// Locks for the life of the object.
class LockedDib {
 public:
  explicit LockedDib(HGLOBAL dib) : dib_(dib), bytes_(dib ? static_cast<BYTE*>(::GlobalLock(dib)) : nullptr) {}
  ~LockedDib() {
    if (bytes_) ::GlobalUnlock(dib_);
  }
  LockedDib(const LockedDib&) = delete;
  LockedDib& operator=(const LockedDib&) = delete;
  BYTE* bytes() const { return bytes_; }
  BITMAPINFOHEADER* header() const { return reinterpret_cast<BITMAPINFOHEADER*>(bytes_); }
  RGBQUAD* colours() const { return reinterpret_cast<RGBQUAD*>(bytes_ + header()->biSize); }

 private:
  HGLOBAL dib_;
  BYTE* bytes_;
};

// Turns a throwing read into a count of 0, so callers need just one test, the count against what
// they asked for.
UINT ReadDibBytes(CFile& file, void* into, UINT count) {
  try {
    return file.Read(into, count);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// A count in the header wins. Without one, a depth up to 8 implies a full table (4 bits give 16, 8
// bits give 256) and a deeper bitmap has none.
int DIBColourCount(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed || header.biBitCount > 8) return static_cast<int>(header.biClrUsed);
  return 1 << header.biBitCount;
}

// Counts biClrUsed as it stands and does not derive a missing count, so it needs a header in which
// that field is filled in. With BI_BITFIELDS three DWORD masks take the table's place: 40 + 12 =
// 52.
SIZE_T DIBPixelOffset(const BITMAPINFOHEADER& header) {
  if (header.biCompression == BI_BITFIELDS) return header.biSize + 3 * sizeof(DWORD);
  return header.biSize + header.biClrUsed * sizeof(RGBQUAD);
}

HGLOBAL CreateDIB(int bitsPerPlane, int planes, int width, int height) {
  const long long pixels = DIBStride(bitsPerPlane * planes, width) * height;
  // Width and height are tested one by one because two negative values could multiply to a
  // positive size. Zero is allowed and gives a bitmap without pixels.
  if (width < 0 || height < 0 || pixels < 0 || pixels > 0x7FFFFFFF) return nullptr;
  // GHND clears the block, so the pixels start at zero and the header fields not set below stay
  // zero, among them biCompression, where zero is BI_RGB.
  HGLOBAL dib = ::GlobalAlloc(GHND, static_cast<SIZE_T>(pixels) + kLargestHeaderAndTable);
  if (!dib) return nullptr;
  LockedDib locked(dib);
  BITMAPINFOHEADER* header = locked.header();
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = static_cast<WORD>(planes);
  header->biBitCount = static_cast<WORD>(bitsPerPlane);
  header->biSizeImage = static_cast<DWORD>(pixels);
  const int depth = bitsPerPlane * planes;
  header->biClrUsed = depth == 4 ? 16 : depth == 8 ? 256 : 0;
  DWORD* table = reinterpret_cast<DWORD*>(locked.colours());
  // A 256-entry table repeats the sixteen colours, so entry 17 gets colour 1, 0x800000.
  for (DWORD i = 0; i < header->biClrUsed; ++i) table[i] = kDefaultDibColours[i % 16];
  return dib;
}

int WriteDIBFile(const CString& path, HGLOBAL dib) {
  if (!dib) return 0;
  LockedDib locked(dib);
  const BITMAPINFOHEADER& header = *locked.header();
  DWORD colours = header.biClrUsed;
  if (!colours && header.biBitCount <= 8) colours = 1u << header.biBitCount;
  BITMAPFILEHEADER file{};
  file.bfType = kBitmapFileType;
  file.bfSize = header.biSizeImage + header.biClrUsed * 4 + header.biSize + sizeof(BITMAPFILEHEADER);
  file.bfOffBits = colours * (header.biSize == kCoreHeaderSize ? 3 : 4) + header.biSize + sizeof(BITMAPFILEHEADER);
  CFile out;
  if (!out.Open(path, CFile::modeCreate | CFile::modeReadWrite)) return 0;
  try {
    out.Write(&file, sizeof(file));
    // Header, table and pixels are adjacent in the block, so a single write covers them.
    out.Write(locked.bytes(), header.biSize + header.biClrUsed * 4 + header.biSizeImage);
    out.Close();
  } catch (...) {
    out.Abort();
    return 0;
  }
  return 1;
}

HGLOBAL ReadDIBHeader(CFile& file) {
  const ULONGLONG start = file.GetPosition();
  const ULONGLONG length = file.GetLength();
  BITMAPFILEHEADER fileHeader{};
  if (ReadDibBytes(file, &fileHeader, sizeof(fileHeader)) != sizeof(fileHeader)) return nullptr;
  ULONGLONG pixelOffset = fileHeader.bfOffBits;
  // Without the "BM" mark the data is taken to begin with the bitmap header itself, so reading
  // goes back to the start; an offset of 0 then means that the pixels follow the table directly.
  if (fileHeader.bfType != kBitmapFileType) {
    pixelOffset = 0;
    file.Seek(static_cast<LONGLONG>(start), CFile::begin);
  }
  BITMAPINFOHEADER header{};
  if (ReadDibBytes(file, &header, sizeof(header)) != sizeof(header)) return nullptr;
  const bool core = header.biSize == kCoreHeaderSize;
  if (core) {
    DibCoreHeader coreHeader;
    std::memcpy(&coreHeader, &header, sizeof(coreHeader));
    header = BITMAPINFOHEADER{};
    header.biWidth = coreHeader.bcWidth;
    header.biHeight = coreHeader.bcHeight;
    header.biPlanes = coreHeader.bcPlanes;
    header.biBitCount = coreHeader.bcBitCount;
    // Forty bytes were read but the old header has 12, so the file goes back 28 bytes to where the
    // table begins.
    file.Seek(-static_cast<LONGLONG>(sizeof(BITMAPINFOHEADER) - kCoreHeaderSize), CFile::current);
  }
  header.biSize = sizeof(BITMAPINFOHEADER);
  if (header.biBitCount == 0 || header.biBitCount > 32 || header.biWidth <= 0 || header.biHeight == 0) return nullptr;
  // A negative height marks rows stored top down; the size needs the positive count. It is widened
  // before the sign changes because the lowest 32-bit value has no positive counterpart.
  const long long rows = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
  if (!header.biSizeImage) {
    const long long pixels = DIBStride(header.biBitCount, header.biWidth) * rows;
    if (pixels > 0x7FFFFFFF) return nullptr;
    header.biSizeImage = static_cast<DWORD>(pixels);
  }
  if (!header.biClrUsed && header.biBitCount <= 8) header.biClrUsed = 1u << header.biBitCount;
  const ULONGLONG colours = static_cast<ULONGLONG>(DIBColourCount(header));
  const ULONGLONG entrySize = core ? 3 : 4;
  // Sizes a header names are believed only as far as the file reaches.
  const ULONGLONG tableEnd = file.GetPosition() + colours * entrySize;
  // More than 256 colours are refused, which also catches a huge biClrUsed that turned negative on
  // the way through int. The table and the pixel offset must lie within the file, so LoadDIBFile's
  // subtraction of position from length cannot go below zero.
  if (colours > 256 || tableEnd > length || (pixelOffset && start + pixelOffset > length)) return nullptr;
  HGLOBAL dib = ::GlobalAlloc(GHND, sizeof(header) + colours * 4);
  if (!dib) return nullptr;
  LockedDib locked(dib);
  std::memcpy(locked.bytes(), &header, sizeof(header));
  BYTE* table = locked.bytes() + sizeof(header);
  const UINT tableBytes = static_cast<UINT>(colours * entrySize);
  if (ReadDibBytes(file, table, tableBytes) != tableBytes) {
    ::GlobalUnlock(dib);
    ::GlobalFree(dib);
    return nullptr;
  }
  if (core) {
    // Widens three-byte entries to four in place, from the last to the first. Going upwards,
    // writing entry 0 to bytes 0 to 3 would destroy byte 3, the blue of entry 1, before it was
    // read.
    for (ULONGLONG i = colours; i-- > 0;) {
      const BYTE blue = table[i * 3], green = table[i * 3 + 1], red = table[i * 3 + 2];
      table[i * 4] = blue;
      table[i * 4 + 1] = green;
      table[i * 4 + 2] = red;
      table[i * 4 + 3] = 0;
    }
  }
  if (pixelOffset) file.Seek(static_cast<LONGLONG>(start + pixelOffset), CFile::begin);
  return dib;
}

HGLOBAL LoadDIBFile(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return nullptr;
  HGLOBAL head = ReadDIBHeader(file);
  if (!head) return nullptr;
  BITMAPINFOHEADER header;
  SIZE_T tableBytes = 0;
  {
    LockedDib locked(head);
    header = *locked.header();
    tableBytes = static_cast<SIZE_T>(DIBColourCount(header)) * 4;
  }
  const ULONGLONG left = file.GetLength() - file.GetPosition();
  // The size from the header is compared with the bytes left before it is allocated, so a short
  // file cannot ask for a large block.
  HGLOBAL dib =
      header.biSizeImage <= left ? ::GlobalAlloc(GHND, sizeof(header) + tableBytes + header.biSizeImage) : nullptr;
  if (dib) {
    LockedDib from(head);
    LockedDib to(dib);
    std::memcpy(to.bytes(), from.bytes(), sizeof(header) + tableBytes);
    if (ReadDibBytes(file, to.bytes() + sizeof(header) + tableBytes, header.biSizeImage) != header.biSizeImage) {
      ::GlobalUnlock(dib);
      ::GlobalFree(dib);
      dib = nullptr;
    }
  }
  ::GlobalFree(head);
  return dib;
}

int MapPaletteIntoDIB(HGLOBAL dib, HPALETTE palette, int mode) {
  if (!dib) return 0;
  LockedDib locked(dib);
  const BITMAPINFOHEADER& header = *locked.header();
  const int colours = DIBColourCount(header);
  // Nothing to recolour: either there is no table, or its three entries are the colour masks of
  // BI_BITFIELDS, which must stay as they are.
  if (colours == 0 || (header.biCompression == BI_BITFIELDS && colours == 3)) return 1;
  if (mode == kDibIndexMode) {
    // In this mode the table holds 16-bit palette indices instead of colours, each pointing at the
    // palette entry of its own number.
    WORD* indices = reinterpret_cast<WORD*>(locked.colours());
    for (int i = 0; i < colours; ++i) indices[i] = static_cast<WORD>(i);
    return 1;
  }
  if (!palette) palette = static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
  const UINT count = static_cast<UINT>(colours < 256 ? colours : 256);
  std::vector<PALETTEENTRY> entries(count);
  const UINT read = ::GetPaletteEntries(palette, 0, count, entries.data());
  RGBQUAD* table = locked.colours();
  // Palette entries lie red first and table entries blue first, so the fields are swapped by name.
  // If the palette is shorter than the table, the remaining entries keep their colours.
  for (UINT i = 0; i < read; ++i) table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  return 1;
}

CPalette* CreatePaletteFromDIB(HGLOBAL dib, BYTE flags) {
  if (!dib) return nullptr;
  LockedDib locked(dib);
  const BITMAPINFOHEADER& header = *locked.header();
  // At 16 bits the mask turns 1 << 16 = 65536 into 0, so a bitmap without a table gets no palette,
  // as at greater depths; 8 bits give 256.
  const int count = header.biClrUsed ? static_cast<int>(header.biClrUsed)
                                     : (header.biBitCount <= 16 ? (1 << header.biBitCount) & 0xFFFF : 0);
  if (count <= 0 || count > 256) return nullptr;
  // LOGPALETTE already includes one entry, so the block has room for one more than count.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(count));
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(count);
  const RGBQUAD* table = locked.colours();
  for (int i = 0; i < count; ++i)
    logical->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, flags};
  auto* palette = new CPalette;
  if (!palette->CreatePalette(logical)) {
    delete palette;
    return nullptr;
  }
  return palette;
}
