// Renders one SVG drawing to a square PNG of the given size, for the desktop
// icons of the hicolor theme.
//
//   iconpng <drawing.svg> <size> <out.png>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Takes over err, which may be null, and frees it. Returns the exit status 1, so a caller can
// return the call itself.
int Fail(const std::string& what, GError* err) {
  std::fprintf(stderr, "iconpng: %s%s%s\n", what.c_str(), err ? ": " : "", err ? err->message : "");
  if (err) g_error_free(err);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: iconpng <drawing.svg> <size> <out.png>\n");
    return 2;
  }
  const std::string in = argv[1];
  const std::string out = argv[3];
  char* end = nullptr;
  const long size = std::strtol(argv[2], &end, 10);
  // Refuses an argument without digits, one with text after them such as 48px, and sizes outside 1
  // to 4096. A number too large for long comes back as the largest long and fails the range too,
  // so the casts to int below lose nothing.
  if (end == argv[2] || *end != '\0' || size < 1 || size > 4096) {
    std::fprintf(stderr, "iconpng: not a size: %s\n", argv[2]);
    return 2;
  }

  GError* err = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(in.c_str(), &err);
  if (!handle) return Fail(in, err);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size), static_cast<int>(size));
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
  // The handle and the context are done with whether or not the drawing worked; the surface must
  // stay until the PNG is written from it.
  g_object_unref(handle);
  cairo_destroy(cr);
  int status = 0;
  if (!drawn) {
    status = Fail(in, err);
  } else if (cairo_surface_write_to_png(surface, out.c_str()) != CAIRO_STATUS_SUCCESS) {
    status = Fail("cannot write " + out, nullptr);
  }
  cairo_surface_destroy(surface);
  return status;
}
