// The resource pack: what is written is read back, pictures are used where they lie,
// and a damaged pack or picture is refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/Resource.h"

namespace {

// Checks that a resource pack survives being written to one string and parsed back, and that
// malformed input throws std::runtime_error. The tests build packs in memory, mostly from one
// shared set of entries, serialize them, then look entries up by kind and name or fetch them as
// pictures. Parsed pictures point into the serialized string, so a test must keep that string
// alive while it uses them. Some damage shows only when a picture is fetched.
TBitmap Sample() {
  TBitmap b(3, 2, MakePixel(10, 20, 30));
  b.Set(2, 0, MakePixel(255, 0, 128));
  b.Set(0, 1, MakePixel(1, 2, 3));
  return b;
}

Resource SamplePack() {
  Resource r;
  r.Add(ResourceKind::Layout, "Main", "object Main: TForm\nend\n");
  r.AddBitmap("odd", Sample());  // 3 x 2: its pixels end off the 16-byte grid
  r.AddBitmap("one", TBitmap(1, 1, MakePixel(9, 9, 9)));
  // The explicit length 4 is needed: built from the literal alone, the string would end at its
  // first zero byte and be empty.
  r.Add(ResourceKind::Cursor, "HAND", std::string("\0\0\2\0", 4));
  return r;
}

TEST(ResourcePack, ReadsBackWhatWasWritten) {
  const std::string blob = SamplePack().Serialize();
  Resource back = Resource::Parse(blob);
  ASSERT_EQ(back.Entries().size(), 4u);
  EXPECT_EQ(back.Find(ResourceKind::Layout, "Main")->Data, "object Main: TForm\nend\n");
  EXPECT_EQ(back.Find(ResourceKind::Cursor, "HAND")->Data, std::string("\0\0\2\0", 4));
  // The kind is part of the lookup: HAND exists, but as a cursor.
  EXPECT_EQ(back.Find(ResourceKind::Layout, "HAND"), nullptr);
  ASSERT_TRUE(back.Picture("odd"));
  EXPECT_EQ(*back.Picture("odd")->Bitmap(), Sample());
  EXPECT_EQ(*back.Picture("one")->Bitmap(), TBitmap(1, 1, MakePixel(9, 9, 9)));
  EXPECT_FALSE(back.Picture("none"));
}

TEST(ResourcePack, PicturesAreDrawnWhereTheyLieAndShared) {
  const std::string blob = SamplePack().Serialize();
  Resource back = Resource::Parse(blob);
  for (const char* name : {"odd", "one"}) {
    SCOPED_TRACE(name);
    const Pixel* pixels = back.Picture(name)->Bitmap()->Data();
    // Inside the pack, on the 16-byte grid of its data, no copy.
    const auto* at = reinterpret_cast<const char*>(pixels);
    ASSERT_GE(at, blob.data());
    ASSERT_LT(at, blob.data() + blob.size());
    // The grid is counted from the start of the blob, not from address zero.
    EXPECT_EQ((at - blob.data()) % 16, 0);
    EXPECT_EQ(back.Picture(name)->Shared(), back.Picture(name)->Shared());
  }
}

// This pack is never serialized, so the picture itself must keep its pixels alive once r is
// destroyed at the inner brace.
TEST(ResourcePack, PicturesOfAPackInMemoryOutliveIt) {
  std::optional<TPicture> kept;
  {
    Resource r = SamplePack();
    kept = r.Picture("odd");
  }
  ASSERT_TRUE(kept && kept->HasGraphic());
  EXPECT_EQ(*kept->Bitmap(), Sample());
}

TEST(ResourcePack, ADamagedPackOrPictureIsRefused) {
  const std::string blob = SamplePack().Serialize();
  EXPECT_THROW(Resource::Parse(blob.substr(0, blob.size() - 1)), std::runtime_error);
  EXPECT_THROW(Resource::Parse(blob.substr(0, 20)), std::runtime_error);
  std::string oldVersion = blob;
  oldVersion[4] = 1;
  EXPECT_THROW(Resource::Parse(oldVersion), std::runtime_error);
  // Empty input is not damage: it parses as a pack without entries.
  EXPECT_TRUE(Resource::Parse("").Entries().empty());

  // A picture whose size does not match its pixels.
  Resource r;
  // Add takes the bytes unchecked; the mismatch surfaces only in Picture.
  r.Add(ResourceKind::Bitmap, "unsized", std::string(16, '\0'));
  EXPECT_THROW(r.Picture("unsized"), std::runtime_error);
  std::string resized = SamplePack().Serialize();
  const size_t at = resized.find("odd") + 3 + 8;  // the index's width of "odd"
  ASSERT_EQ(resized[at], 3);
  // Width 4 claims 4 x 2 = 8 pixels where 6 are stored. Parse must still succeed, so that one bad
  // picture leaves the others usable.
  resized[at] = 4;
  Resource back = Resource::Parse(resized);
  EXPECT_THROW(back.Picture("odd"), std::runtime_error);
  EXPECT_TRUE(back.Picture("one"));
}

TEST(ResourcePack, ASoftEdgeTravelsWithItsPictureAndAStrayDotIsRefused) {
  TBitmap b = Sample();
  // The dots are given with row 1 first, to show that they come back sorted. Each one's largest
  // ink channel equals its alpha (200 and 3), the highest value still accepted.
  b.SetSoft(SoftEdge::Of(b.Height(), {{2, 1, MakePixel(0, 3, 200), 200}, {1, 0, MakePixel(1, 2, 3), 3}}));
  Resource r;
  r.AddBitmap("soft", b);
  r.AddBitmap("hard", Sample());
  const std::string blob = r.Serialize();
  Resource back = Resource::Parse(blob);
  const SoftEdge* soft = back.Picture("soft")->Bitmap()->Soft();
  ASSERT_NE(soft, nullptr);
  ASSERT_EQ(soft->Dots.size(), 2u);
  // In order of rows, each row's dots where they belong.
  EXPECT_EQ(soft->Dots[0].X, 1);
  EXPECT_EQ(soft->Dots[0].Ink, MakePixel(1, 2, 3));
  EXPECT_EQ(soft->Dots[1].Y, 1);
  EXPECT_EQ(soft->Dots[1].Alpha, 200u);
  // Row y owns the dots from Rows[y] up to Rows[y + 1], so two rows need three entries: row 0 has
  // dot 0, row 1 has dot 1.
  EXPECT_EQ(soft->Rows, (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(back.Picture("hard")->Bitmap()->Soft(), nullptr);

  // A dot outside the picture, and one whose ink is more than its coverage.
  for (const SoftEdge::Dot& stray : {SoftEdge::Dot{3, 0, 0, 10}, SoftEdge::Dot{0, 0, MakePixel(11, 0, 0), 10}}) {
    TBitmap bad = Sample();
    bad.SetSoft(SoftEdge::Of(bad.Height(), {stray}));
    Resource w;
    w.AddBitmap("bad", bad);
    EXPECT_THROW(Resource::Parse(w.Serialize()).Picture("bad"), std::runtime_error);
  }
}

TEST(ResourcePack, AChangedViewIsACopy) {
  const std::string blob = SamplePack().Serialize();
  Resource back = Resource::Parse(blob);
  TBitmap b = *back.Picture("odd")->Bitmap();
  // Set must give b pixels of its own first; writing in place would alter the blob, which the next
  // fetch of the picture would show.
  b.Set(0, 0, MakePixel(7, 7, 7));
  EXPECT_EQ(b.At(0, 0), MakePixel(7, 7, 7));
  EXPECT_EQ(back.Picture("odd")->Bitmap()->At(0, 0), MakePixel(10, 20, 30));
  EXPECT_EQ(b.At(2, 0), MakePixel(255, 0, 128));
}

}  // namespace
