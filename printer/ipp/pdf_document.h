// A PDF document as the job reads it: its pages drawn onto the job's canvas,
// its fonts, outline and Info dictionary. The only part of the job command
// that knows the PDF library.
#pragma once

#include <QSizeF>
#include <memory>
#include <string>
#include <vector>

#include "printer/ipp/job_canvas.h"
#include "printer/ipp/private_faces.h"

namespace skellion_ipp {

struct PdfBookmark {
  std::u16string title;
  std::u16string target;  // an address, or "#page=N"
  std::vector<PdfBookmark> children;
};

class PdfDocument {
 public:
  // None with a message when the file is no readable PDF or has no pages.
  static std::unique_ptr<PdfDocument> Open(const std::string& file, std::string& error);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  int PageCount() const;
  // The page's crop box in points, turned as the page is shown.
  QSizeF PageSize(int index) const;
  // An Info dictionary entry ("Title", "Author", ...); empty when missing.
  std::u16string Info(const char* key) const;
  std::vector<PdfBookmark> Outline() const;
  // Writes the embedded fonts of every page (TrueType, Type 1, CFF, OpenType)
  // as private faces.
  void AddFaces(PrivateFaces& faces);
  // Draws the page (index from 0) scaled to fit the canvas's page, then its
  // links; false with a message when the page could not be read whole.
  bool DrawPage(int index, JobCanvas& canvas, std::string& error);

 private:
  struct State;
  explicit PdfDocument(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace skellion_ipp
