// The texture loader on the trace back end: format from the contents, sizes, mip chain counts,
// and missing or corrupt files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "dx9_vb/dx9_vb.h"
#include "support/trace_graphics.h"

namespace {

class TextureLoader : public testsupport::TraceGraphicsTest {
 protected:
  std::string Path(const std::string& name) {
    return "/tmp/tarvel-texloader-" + std::to_string(getpid()) + "-" + name;
  }
  void TearDown() override {
    for (const std::string& f : files_) unlink(f.c_str());
    TraceGraphicsTest::TearDown();
  }
  std::string WriteBmp(const std::string& name, int w, int h) {
    std::string path = Path(name);
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3, 200);
    stbi_write_bmp(path.c_str(), w, h, 3, rgb.data());
    files_.push_back(path);
    return path;
  }
  std::string WriteBytes(const std::string& name, const std::string& bytes) {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    files_.push_back(path);
    return path;
  }
  // The 54 header bytes of a 24-bit BMP of w x h, without its pixels.
  static std::string BmpHeader(int w, int h) {
    std::string bmp = "BM";
    bmp.resize(54, '\0');
    bmp[10] = 54;
    bmp[14] = 40;
    for (auto [at, value] : {std::pair{18, w}, std::pair{22, h}})
      for (int i = 0; i < 4; ++i) bmp[at + i] = char((value >> (8 * i)) & 0xFF);
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
  }
  dx9::Handle Load(const std::string& path, std::uint32_t w = 0, std::uint32_t levels = 0) {
    dx9::Handle tex = 0;
    dx9::D3DX_CreateTextureFromFileEx(Device(), path.c_str(), w, w, levels, 0, dx9::D3DFMT_A8R8G8B8,
                                      dx9::D3DPOOL_MANAGED, dx9::D3DX_FILTER_BOX,
                                      dx9::D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &tex);
    return tex;
  }

 private:
  std::vector<std::string> files_;
};

TEST_F(TextureLoader, SizesAndLevelCounts) {
  struct Case {
    int w, h;
    std::uint32_t requested, levels;
    std::uint32_t width, height, count;
  };
  const Case cases[] = {
      {64, 64, 0, 0, 64, 64, 7},   // an icon picture: BMP named .jpg, full chain
      {96, 24, 0, 0, 96, 24, 7},   // not square: down to 1 x 1 along the longer side
      {5, 3, 0, 0, 5, 3, 3},       // odd sizes: 5x3, 2x1, 1x1
      {64, 64, 0, 1, 64, 64, 1},   // one level asked for
      {64, 64, 0, 99, 64, 64, 7},  // more levels than the chain has
      {64, 64, 16, 0, 16, 16, 5},  // explicit size
  };
  for (const Case& c : cases) {
    dx9::Handle tex = Load(WriteBmp("icon.jpg", c.w, c.h), c.requested, c.levels);
    ASSERT_NE(tex, 0u) << c.w << "x" << c.h;
    EXPECT_EQ(dx9::tex_GetLevelCount(tex), c.count);
    dx9::D3DSURFACE_DESC desc{};
    ASSERT_EQ(dx9::tex_GetLevelDesc(tex, 0, &desc), dx9::D3D_OK);
    EXPECT_EQ(desc.Width, c.width);
    EXPECT_EQ(desc.Height, c.height);
    EXPECT_EQ(desc.Format, dx9::D3DFMT_A8R8G8B8);
    dx9::tex_Release(tex);
  }
}

TEST_F(TextureLoader, MissingAndCorruptFilesGiveNoTexture) {
  EXPECT_EQ(Load(Path("missing.png")), 0u);
  EXPECT_EQ(Load(WriteBytes("empty.png", "")), 0u);
  EXPECT_EQ(Load(WriteBytes("text.png", "this is not a picture")), 0u);
  // A 16-bit PNM picture (the decoder's PNM path overflowed its buffer on it): not a format
  // pictures come in.
  EXPECT_EQ(Load(WriteBytes("pnm.png", std::string("P666\n6\t6666\n6\t\t67\f\xc2", 19))), 0u);
  // A JPEG whose Huffman table counts 300 codes, put before the tables of a good picture (a
  // reader that trusts the count writes past its tables).
  const unsigned char pixels[8 * 8 * 3] = {};
  std::string jpeg;
  stbi_write_jpg_to_func(
      [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), std::size_t(size));
      },
      &jpeg, 8, 8, 3, pixels, 90);
  const dx9::Handle good = Load(WriteBytes("good.jpg", jpeg));
  ASSERT_NE(good, 0u);
  dx9::tex_Release(good);
  std::string table = "\xFF\xC4\x01\x3F";
  table += '\0';  // a DC table, number 0
  table += '\xFF';
  table += '\x2D';
  table.append(14, '\0');
  table.append(300, '\x01');
  const std::string codes = jpeg.substr(0, 2) + table + jpeg.substr(2);
  EXPECT_EQ(Load(WriteBytes("codes.jpg", codes)), 0u);
  EXPECT_EQ(Load(WriteBytes("fill.jpg", "\xFF\xFF\xFF" + codes)), 0u);  // fill bytes first
  // A PNG whose data begins with an empty chunk, as PNG allows: it loads (a reader that copies
  // that chunk into its not yet allocated buffer passes a null pointer).
  std::string png;
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), std::size_t(size));
      },
      &png, 8, 8, 3, pixels, 8 * 3);
  const std::size_t data = png.find("IDAT") - 4;
  const dx9::Handle empty = Load(WriteBytes(
      "empty-chunk.png",
      png.substr(0, data) + std::string("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12) + png.substr(data)));
  EXPECT_NE(empty, 0u);
  dx9::tex_Release(empty);
  // A PNG signature with a truncated header.
  EXPECT_EQ(Load(WriteBytes("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16))), 0u);
  // BMP headers without pixels claiming 100000 x 100000 pixels, and 4097 x 4096: each side
  // within the largest texture, but more than 64 MiB of texels from a 54-byte file.
  for (auto [w, h] : {std::pair{100000, 100000}, std::pair{4097, 4096}})
    EXPECT_EQ(Load(WriteBytes("huge.bmp", BmpHeader(w, h))), 0u) << w << " x " << h;
  const dx9::Handle large = Load(WriteBmp("large.bmp", 4096, 4096));  // at the limit
  EXPECT_NE(large, 0u);
  dx9::tex_Release(large);
}

}  // namespace
