// packres: renders the game's art and packs it, with the layouts, into the
// program's one resource.
//
//   packres --manifest assets/manifest.txt --assets assets
//           [--layout ui/MainForm.layout ...] --out quillock.res
//   packres --manifest ... --assets ... --contact-sheet sheet.png [--desktop-icons dir]
//   packres --manifest ... --assets ... --pictures dir
//
// Every picture is rendered at its exact pixel size over a background made
// here in code; pictures derived from others (cuts, mirrors, the ladder
// backdrop) are made from the rendered pixels, never drawn twice.
//
// Its parts: the manifest (Manifest), rendering (Render), the icon and cursor
// files (IconFiles), the contact sheet (ContactSheet) and this, which runs them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/Resource.h"
#include "tools/Png.h"
#include "tools/packres/Common.h"
#include "tools/packres/ContactSheet.h"
#include "tools/packres/IconFiles.h"
#include "tools/packres/Manifest.h"
#include "tools/packres/Render.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail("cannot read " + file.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const fs::path& file, const std::string& data) {
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    if (!out) Fail("cannot write " + tmp.string());
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) Fail("cannot write " + tmp.string());
  }
  fs::rename(tmp, file);
}

int Run(int argc, char** argv) {
  fs::path manifest, assets, out, sheet, pictures, desktopIcons;
  std::vector<fs::path> layouts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> fs::path {
      if (i + 1 >= argc) Fail(a + " needs a value");
      return argv[++i];
    };
    if (a == "--manifest")
      manifest = next();
    else if (a == "--assets")
      assets = next();
    else if (a == "--layout")
      layouts.push_back(next());
    else if (a == "--out")
      out = next();
    else if (a == "--contact-sheet")
      sheet = next();
    else if (a == "--pictures")
      pictures = next();
    else if (a == "--desktop-icons")
      desktopIcons = next();
    else
      Fail("unknown argument " + a);
  }
  if (manifest.empty() || assets.empty() || (out.empty() && sheet.empty() && pictures.empty()))
    Fail(
        "usage: packres --manifest FILE --assets DIR [--layout FILE]... (--out FILE | --contact-sheet PNG "
        "[--desktop-icons DIR] | --pictures DIR)");

  Renderer renderer(ReadManifest(manifest, assets));
  // Render everything, and refuse twins: every picture must be told apart.
  std::map<std::vector<Pixel>, std::string> seen;
  for (const PictureSpec& s : renderer.Specs()) {
    const TBitmap& b = renderer.Get(s.Name);
    std::vector<Pixel> key(b.Data(), b.Data() + static_cast<size_t>(b.Width()) * b.Height());
    key.push_back(static_cast<Pixel>(b.Width()));
    auto [it, fresh] = seen.emplace(std::move(key), s.Name);
    if (!fresh) Fail(s.Name + " is identical to " + it->second);
  }

  if (!sheet.empty()) WriteContactSheet(renderer, assets, desktopIcons, sheet);
  // Each picture on its own, as <name>.png, for comparing versions closely.
  if (!pictures.empty()) {
    fs::create_directories(pictures);
    for (const PictureSpec& s : renderer.Specs()) WriteFile(pictures / (s.Name + ".png"), ToPng(renderer.Get(s.Name)));
  }
  if (out.empty()) return 0;

  // A picture that is one colour along each row goes into the pack as its first
  // column; the build stops where a row is not.
  auto packable = [](const PictureSpec& s, TBitmap b) {
    if (!s.Column) return b;
    if (b.Soft() != nullptr) Fail(s.Name + ": a column picture has no soft edge");
    TBitmap column(1, b.Height());
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 1; x < b.Width(); ++x)
        if (b.At(x, y) != b.At(0, y))
          Fail(s.Name + ": row " + std::to_string(y) + " is not one colour, so it is no column picture");
      column.Set(0, y, b.At(0, y));
    }
    return column;
  };
  Resource res;
  for (const fs::path& layout : layouts) res.Add(ResourceKind::Layout, layout.stem().string(), ReadFile(layout));
  for (const PictureSpec& s : renderer.Specs()) res.AddBitmap(s.Name, packable(s, renderer.Packed(s.Name)));
  // The same pictures at twice their size, drawn again from their sources.
  Renderer twice(renderer.Specs(), 2);
  for (const PictureSpec& s : twice.Specs()) res.AddBitmap(s.Name + kTwiceSuffix, packable(s, twice.Packed(s.Name)));
  res.Add(ResourceKind::Icon, "MAINICON", MakeIcon(assets / "icon.txt"));
  res.Add(ResourceKind::Cursor, "HAND", MakeCursor(assets / "hand.txt"));
  WriteFile(out, res.Serialize());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "packres: %s\n", e.what());
    return 1;
  }
}
