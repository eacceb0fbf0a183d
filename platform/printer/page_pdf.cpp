/*
 * Turns pages of character cells into a PDF held in a string, with each cell at a fixed grid
 * position. RenderPdf first loads the font at a probe size and measures it, since the final size
 * depends on both the font's proportions and the largest grid that must fit the sheet. Only then
 * does it set the real size and build one CellShaper, which serves the whole document and shapes
 * each distinct cell text once. DrawCell shifts the cached glyphs to their place, and cairo hands
 * the finished bytes to AppendBytes. Nothing is kept here between calls.
 */
#include "platform/printer/page_pdf.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include <strings.h>

#include "codec/codec.h"
#include "platform/machine/machine.h"

namespace platform::detail {
namespace {

constexpr double kPageWidth = 841.89;  // A4 landscape, in points
constexpr double kPageHeight = 595.28;
constexpr double kMargin = 28.35;       // 10 mm
constexpr const char* kFontFamily = "Tlwg Typo";
constexpr double kProbeSize = 100;      // points, for measuring the font

// What one cell draws: per font run, the run's text and its glyphs placed from the cell's
// left edge on the baseline.
struct Run {
  cairo_scaled_font_t* font;  // owned by the run's Pango font, which the cache keeps
  std::string text;
  std::vector<cairo_glyph_t> glyphs;
};

// Shaping cache for one font at one size: the layout copies the description when constructed, so a
// later size change does not reach it.
class CellShaper {
 public:
  CellShaper(PangoContext* context, const PangoFontDescription* font)
      : layout_(pango_layout_new(context)) {
    pango_layout_set_font_description(layout_, font);
  }
  ~CellShaper() {
    for (PangoFont* font : fonts_) g_object_unref(font);
    g_object_unref(layout_);
  }
  // A copy would release the same layout and font references twice.
  CellShaper(const CellShaper&) = delete;
  CellShaper& operator=(const CellShaper&) = delete;

  // The returned reference stays valid for the shaper's lifetime, because inserting into a
  // std::map does not move its other elements. Text that yields no drawable glyphs is cached too,
  // as an empty list.
  const std::vector<Run>& Shape(const std::string& utf8) {
    const auto known = cells_.find(utf8);
    if (known != cells_.end()) return known->second;
    std::vector<Run>& runs = cells_[utf8];
    pango_layout_set_text(layout_, utf8.c_str(), static_cast<int>(utf8.size()));
    // Only the first layout line is read. It belongs to the layout and is lost at the next
    // set_text, so the text and glyphs are copied out of it.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
    double pen = 0;
    for (GSList* item = line ? line->runs : nullptr; item != nullptr; item = item->next) {
      const auto* glyphItem = static_cast<PangoGlyphItem*>(item->data);
      PangoFont* font = glyphItem->item->analysis.font;
      Run run{pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)),
              utf8.substr(static_cast<std::size_t>(glyphItem->item->offset),
                          static_cast<std::size_t>(glyphItem->item->length)),
              {}};
      for (int i = 0; i < glyphItem->glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& glyph = glyphItem->glyphs->glyphs[i];
        // Empty and unknown glyph codes are Pango markers, not indices into the font, so cairo
        // must not get them. The pen still moves by their width, which keeps later glyphs in
        // place.
        if (glyph.glyph != PANGO_GLYPH_EMPTY && (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0) {
          run.glyphs.push_back({glyph.glyph, pen + pango_units_to_double(glyph.geometry.x_offset),
                                pango_units_to_double(glyph.geometry.y_offset)});
        }
        pen += pango_units_to_double(glyph.geometry.width);
      }
      if (run.font == nullptr || run.glyphs.empty()) continue;
      // The scaled font is borrowed from the Pango font, so this reference keeps it usable for as
      // long as the run is cached. One reference is taken per run, even when runs share a font.
      fonts_.push_back(PANGO_FONT(g_object_ref(font)));
      runs.push_back(std::move(run));
    }
    return runs;
  }

 private:
  PangoLayout* layout_;
  std::vector<PangoFont*> fonts_;
  std::map<std::string, std::vector<Run>> cells_;
};

void DrawCell(cairo_t* cr, const std::vector<Run>& runs, double x, double baseline) {
  std::vector<cairo_glyph_t> placed;
  for (const Run& run : runs) {
    // Works on a copy, as the cached runs are reused wherever the same cell text occurs.
    placed = run.glyphs;
    for (cairo_glyph_t& glyph : placed) {
      glyph.x += x;
      glyph.y += baseline;
    }
    // The whole run forms one cluster, which ties its text to its glyphs without matching them one
    // by one. A base letter and a mark of 3 UTF-8 bytes each, drawn as two glyphs, give {6, 2}.
    const cairo_text_cluster_t cluster{static_cast<int>(run.text.size()),
                                       static_cast<int>(placed.size())};
    cairo_set_scaled_font(cr, run.font);
    cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()), placed.data(),
                           static_cast<int>(placed.size()), &cluster, 1,
                           static_cast<cairo_text_cluster_flags_t>(0));
  }
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The font's advance and line height per point of size, or nullopt when the font
// substituted for Tlwg Typo is another one.
struct FontMeasure {
  double advance;
  double ascent;
  double height;
};

// The probe must be set to kProbeSize, as the results are divided by it: an advance of 60 at 100
// points becomes 0.6 per point.
std::optional<FontMeasure> Measure(PangoContext* context, PangoFontDescription* probe) {
  PangoFont* font = pango_context_load_font(context, probe);
  if (font == nullptr) return std::nullopt;
  PangoFontDescription* described = pango_font_describe(font);
  const char* family = pango_font_description_get_family(described);
  // Font loading may quietly substitute another family, so the name of the font actually loaded is
  // compared, ignoring case.
  const bool ours = family != nullptr && ::strcasecmp(family, kFontFamily) == 0;
  pango_font_description_free(described);
  PangoFontMetrics* metrics = pango_font_get_metrics(font, pango_language_from_string("th"));
  const double ascent = pango_units_to_double(pango_font_metrics_get_ascent(metrics));
  const double descent = pango_units_to_double(pango_font_metrics_get_descent(metrics));
  pango_font_metrics_unref(metrics);
  PangoGlyphString* glyphs = pango_glyph_string_new();
  PangoAnalysis analysis{};
  analysis.font = font;
  // The width of "0" stands for the width of every grid cell.
  pango_shape("0", 1, &analysis, glyphs);
  const double advance = pango_units_to_double(pango_glyph_string_get_width(glyphs));
  pango_glyph_string_free(glyphs);
  g_object_unref(font);
  if (!ours || advance <= 0 || ascent + descent <= 0) return std::nullopt;
  return FontMeasure{advance / kProbeSize, ascent / kProbeSize, (ascent + descent) / kProbeSize};
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its configuration and font lists until the process ends; the sanitizer
// build's leak check is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

// Takes the first line that is not blank, drops blanks at both ends and reduces inner runs of them
// to one space: cells " ", "A", "B", " ", " ", "C", " " give "AB C". Without such a line the
// result is empty.
std::string Heading(const std::vector<PrintedPage>& pages) {
  for (const PrintedPage& page : pages) {
    for (const PrintedLine& line : page.lines) {
      std::string words;
      bool blank = false;
      for (const std::string& cell : line) {
        if (IsBlank(cell)) {
          blank = !words.empty();
          continue;
        }
        if (blank) words += ' ';
        blank = false;
        words += codec::ToUtf8(cell);
      }
      if (!words.empty()) return words;
    }
  }
  return {};
}

int RenderPdf(const std::vector<PrintedPage>& pages, const DocumentInfo& info, std::string& pdf) {
  PangoFontMap* fontMap = pango_cairo_font_map_get_default();
  std::unique_ptr<PangoContext, void (*)(PangoContext*)> context(
      pango_font_map_create_context(fontMap), [](PangoContext* c) { g_object_unref(c); });
  // At 72 dots per inch one Pango point equals one unit of the PDF surface.
  pango_cairo_context_set_resolution(context.get(), 72);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinted metrics would be rounded to whole units, and a measure taken at 100 points would then
  // not scale down exactly.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context.get(), options);
  cairo_font_options_destroy(options);

  std::unique_ptr<PangoFontDescription, void (*)(PangoFontDescription*)> font(
      pango_font_description_new(), pango_font_description_free);
  pango_font_description_set_family(font.get(), kFontFamily);
  pango_font_description_set_size(font.get(), static_cast<int>(kProbeSize * PANGO_SCALE));
  const auto measure = Measure(context.get(), font.get());
  // This return comes before the clear below, so the caller's string is left untouched.
  if (!measure) return kDeviceFault;

  const int columns = GridColumns(pages);
  const int rows = GridRows(pages);
  // The tighter direction decides. With 80 columns, 66 rows, an advance of 0.6 and a height of
  // 1.2, the width allows 785.19 / 48 = 16.36 points and the height 538.58 / 79.2 = 6.80, so 6.80
  // is used.
  const double size = std::min((kPageWidth - 2 * kMargin) / (columns * measure->advance),
                               (kPageHeight - 2 * kMargin) / (rows * measure->height));
  const double cellWidth = size * measure->advance;
  const double lineHeight = size * measure->height;
  // The cast cuts the size down to a whole Pango unit, so glyphs come out no larger than the cell
  // computed from the exact size.
  pango_font_description_set_size(font.get(), static_cast<int>(size * PANGO_SCALE));

  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendBytes, &pdf, kPageWidth, kPageHeight);
  const DateTime& created = info.created;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d", created.year % 10000,
                created.month % 100, created.day % 100, created.hour % 100, created.minute % 100,
                created.second % 100);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, stamp);
  const std::pair<cairo_pdf_metadata_t, std::string> texts[] = {
      {CAIRO_PDF_METADATA_TITLE, Heading(pages)},
      {CAIRO_PDF_METADATA_SUBJECT, info.subject},
      {CAIRO_PDF_METADATA_CREATOR, info.creator}};
  for (const auto& [field, text] : texts) {
    if (!text.empty()) cairo_pdf_surface_set_metadata(surface, field, text.c_str());
  }
  cairo_t* cr = cairo_create(surface);
  {
    CellShaper shaper(context.get(), font.get());
    for (const PrintedPage& page : pages) {
      for (std::size_t r = 0; r < page.lines.size(); ++r) {
        // Row and column positions are multiplied out from the margin, not summed from glyph
        // widths, so a substitute font's wider glyph cannot shift the cells after it.
        const double baseline = kMargin + static_cast<double>(r) * lineHeight + size * measure->ascent;
        const PrintedLine& line = page.lines[r];
        for (std::size_t c = 0; c < line.size(); ++c) {
          if (IsBlank(line[c])) continue;
          DrawCell(cr, shaper.Shape(codec::ToUtf8(line[c])),
                   kMargin + static_cast<double>(c) * cellWidth, baseline);
        }
      }
      // Runs for a page without lines as well, which keeps it in the document as an empty sheet.
      cairo_show_page(cr);
    }
  }
  cairo_destroy(cr);
  // Finishing writes out the rest of the document through AppendBytes, so the status is read only
  // afterwards and `pdf` must outlive this call.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    // A failed rendering leaves no partial document with the caller.
    pdf.clear();
    return status == CAIRO_STATUS_NO_MEMORY ? 7 : kDeviceFault;
  }
  return 0;
}

}  // namespace platform::detail
