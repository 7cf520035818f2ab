/*
 * Turns the manifest's text into picture specs, one for each line that still holds words once its
 * remark is cut off, in file order. A line is split at blanks: name, width and height come first,
 * then recipe words, each a bare key or key=value. Sources named by cut= and under= are kept as
 * text and only looked up when the renderer makes the picture. A failed check throws, so the
 * caller never gets a partial list.
 */
#include "tools/packres/Manifest.h"

#include <fstream>
#include <sstream>

#include "tools/packres/Common.h"

namespace fs = std::filesystem;

std::vector<PictureSpec> ReadManifest(const fs::path& file, const fs::path& assets) {
  std::ifstream in(file);
  if (!in) Fail("cannot read " + file.string());
  std::vector<PictureSpec> specs;
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream ls(text);
    std::vector<std::string> tok;
    for (std::string t; ls >> t;) tok.push_back(t);
    if (tok.empty()) continue;
    // Does not return, since Fail throws; the code after each check relies on that.
    auto bad = [&](const std::string& why) -> void { Fail(file.string() + ":" + std::to_string(lineNo) + ": " + why); };
    if (tok.size() < 4) bad("expected: name width height recipe...");
    PictureSpec s;
    s.Line = lineNo;
    s.Name = tok[0];
    try {
      s.Width = std::stoi(tok[1]);
      s.Height = std::stoi(tok[2]);
    } catch (const std::exception&) {
      bad("width and height must be numbers");
    }
    if (s.Width <= 0 || s.Height <= 0) bad("empty size");
    for (size_t i = 3; i < tok.size(); ++i) {
      const std::string& t = tok[i];
      auto eq = t.find('=');
      std::string key = eq == std::string::npos ? t : t.substr(0, eq);
      std::string value = eq == std::string::npos ? "" : t.substr(eq + 1);
      if (key == "bg") {
        s.Bg = value;
      } else if (key == "layers") {
        // Drawings are painted in this order, so a later one covers an earlier one.
        std::istringstream vs(value);
        for (std::string item; std::getline(vs, item, ',');) {
          Layer layer;
          if (item.ends_with(":mirror")) {
            layer.Mirror = true;
            item.resize(item.size() - 7);
          }
          layer.File = assets / item;
          s.Layers.push_back(layer);
        }
      } else if (key == "style") {
        if (value != "alarm") bad("unknown style '" + value + "'");
        s.AlarmStyle = true;
      } else if (key == "mirror") {
        s.Mirror = true;
      } else if (key == "column") {
        s.Column = true;
      } else if (key == "cut") {
        // The two words after cut= are its place and are consumed here, so the loop does not take
        // them for recipe words. With cut= at index 3, the line needs at least 6 words.
        if (i + 2 >= tok.size()) bad("cut=<source> <x> <y>");
        s.CutFrom = value;
        s.CutX = std::stoi(tok[++i]);
        s.CutY = std::stoi(tok[++i]);
      } else if (key == "special") {
        s.Special = value;
      } else if (key == "under") {
        // under=<source>@<x>,<y>[,<source>@<x>,<y>...]
        std::istringstream vs(value);
        // The comma also parts x from y, so each piece takes two reads: "sky:100x20@3,5" gives the
        // item "sky:100x20@3", then y "5".
        for (std::string item; std::getline(vs, item, ',');) {
          UnderPiece piece;
          const auto at = item.find('@');
          std::string y;
          if (at == std::string::npos || !std::getline(vs, y, ',')) bad("under=<source>@<x>,<y>,...");
          piece.Source = item.substr(0, at);
          try {
            piece.X = std::stoi(item.substr(at + 1));
            piece.Y = std::stoi(y);
          } catch (const std::exception&) {
            bad("under: the place of '" + item + "' must be whole numbers");
          }
          s.Under.push_back(piece);
        }
      } else {
        bad("unknown recipe word '" + t + "'");
      }
    }
    // Checked after the loop because bg= may follow under= on the line.
    if (!s.Under.empty() && s.Bg != "none") bad("under= is for a picture with bg=none");
    for (const PictureSpec& other : specs)
      if (other.Name == s.Name) bad("picture '" + s.Name + "' listed twice");
    specs.push_back(std::move(s));
  }
  return specs;
}
