/*
 * Checks how a request path is matched to an entry in a table of Brotli-compressed page files, and
 * that the entry comes back decompressed with the right content type. The tests build small tables
 * in memory, each entry holding a path, the compressed bytes, their length and the original
 * length. The entries only point at the compressed bytes, so the buffers have to outlive the
 * table.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/page_files.hpp"

namespace vorne::bridge {
namespace {

std::vector<unsigned char> compress(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // Passed in as the room available and overwritten with the length produced; the resize below
  // then cuts off the unused tail.
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

TEST(PageFiles, LookupFallsBackToHtmlThenIndexThenThePage) {
  const std::string index = "<!doctype html><div id=\"root\"></div>", script = "console.log(1)",
                    about = "<p>about</p>", guide = "<p>guide</p>";
  auto ci = compress(index), cs = compress(script), ca = compress(about), cg = compress(guide);
  // Sorted by path, as the packer writes it.
  const PageFile table[] = {
      {"/about.html", ca.data(), ca.size(), about.size()},
      {"/assets/app.js", cs.data(), cs.size(), script.size()},
      {"/guide/index.html", cg.data(), cg.size(), guide.size()},
      {"/index.html", ci.data(), ci.size(), index.size()},
  };
  struct Case {
    const char* request;
    const char* served;
    const std::string* bytes;
    const char* type;
  };
  // "/about" has no entry, so "/about.html" is served; "/guide" has neither an entry nor an .html
  // one, so its index.html is. Whatever matches nothing, even a missing script, gets the main page
  // as HTML, and a query string is left out of the match.
  for (auto [request, served, bytes, type] : std::initializer_list<Case>{
           {"/assets/app.js", "/assets/app.js", &script, "text/javascript; charset=utf-8"},
           {"/about", "/about.html", &about, "text/html; charset=utf-8"},
           {"/guide", "/guide/index.html", &guide, "text/html; charset=utf-8"},
           {"/guide/", "/guide/index.html", &guide, "text/html; charset=utf-8"},
           {"/halvenmoor", "/index.html", &index, "text/html; charset=utf-8"},
           {"/", "/index.html", &index, "text/html; charset=utf-8"},
           {"/index.html?x=1", "/index.html", &index, "text/html; charset=utf-8"},
           {"/assets/missing.js", "/index.html", &index, "text/html; charset=utf-8"},
       }) {
    auto file = serve_page_file(table, request);
    ASSERT_TRUE(file) << request;
    EXPECT_EQ(file->path, served) << request;
    EXPECT_EQ(file->bytes, *bytes) << request;
    EXPECT_EQ(file->content_type, type) << request;
  }
}

// The four junk bytes claim an original length of 100 and do not decode to it; the empty table
// lacks even the main page to fall back on.
TEST(PageFiles, DamagedOrMissingPageIsAnError) {
  const unsigned char junk[] = {1, 2, 3, 4};
  const PageFile damaged[] = {{"/index.html", junk, sizeof junk, 100}};
  EXPECT_FALSE(serve_page_file(damaged, "/index.html"));
  EXPECT_FALSE(serve_page_file(std::span<const PageFile>{}, "/index.html"));
}

// The extension is matched without regard to case, and a name without one gets the generic binary
// type.
TEST(PageFiles, ContentTypesByExtension) {
  EXPECT_EQ(content_type_for("/assets/a.CSS"), "text/css; charset=utf-8");
  EXPECT_EQ(content_type_for("/assets/logo.png"), "image/png");
  EXPECT_EQ(content_type_for("/assets/font.woff2"), "font/woff2");
  EXPECT_EQ(content_type_for("/LICENSE"), "application/octet-stream");
}

}  // namespace
}  // namespace vorne::bridge
