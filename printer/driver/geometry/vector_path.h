// Outlines as the driver records them: path elements in page coordinates.
#pragma once

#include <cstdint>
#include <vector>

enum PathElementKind : std::int32_t {
  kMoveTo = 0,
  kLineTo = 1,
  kQuadTo = 2,       // control x, y, end x, y
  kCurveTo = 3,      // first control x, y, second control x, y, end x, y
  kSolidFill = 4,    // colour
  kSolidStroke = 5,  // colour; values[0] is the line width
  kClearFill = 6,
  kClearStroke = 7,
};

struct PathElement {
  std::int32_t kind;
  std::uint32_t colour;
  double values[6];
};

// What produces an outline writes it through this.
class PathSink {
 public:
  virtual ~PathSink() = default;
  virtual void Clear() = 0;
  virtual void moveto(double x, double y) = 0;
  virtual void lineto(double x, double y) = 0;
  virtual void quadto(double controlX, double controlY, double endX, double endY) = 0;
  virtual void curveto(double x1, double y1, double x2, double y2, double endX, double endY) = 0;
  virtual void rect(double x1, double y1, double x2, double y2) = 0;
  virtual void solidfill(std::uint32_t colour) = 0;
  virtual void clearfill() = 0;
  virtual void solidstroke(std::uint32_t colour, double width) = 0;
  virtual void clearstroke() = 0;
};

class VectorPath : public PathSink {
 public:
  void Clear() override;
  // Replaces a moveto that ends the path.
  void moveto(double x, double y) override;
  // Dropped when the path ends at exactly this point.
  void lineto(double x, double y) override;
  void quadto(double controlX, double controlY, double endX, double endY) override;
  void curveto(double x1, double y1, double x2, double y2, double endX, double endY) override;
  // Vertical side first: (x1, y1) (x1, y2) (x2, y2) (x2, y1) (x1, y1).
  void rect(double x1, double y1, double x2, double y2) override;
  void solidfill(std::uint32_t colour) override;
  void clearfill() override;
  void solidstroke(std::uint32_t colour, double width) override;
  void clearstroke() override;

  const std::vector<PathElement>& Elements() const { return elements_; }

 private:
  void Add(std::int32_t kind, std::uint32_t colour, std::initializer_list<double> values);

  std::vector<PathElement> elements_;
};
