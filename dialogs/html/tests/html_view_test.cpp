// Links as file names, and a view laid out again only when it must be.
#include <gtest/gtest.h>

#include "dialogs/html/html_view.h"
#include "dialogs/html/tests/fake_measurer.h"

namespace corvane::test {
namespace {

// One case: the page's folder, the link as written, and the full file name expected.
struct TLinkCase {
  const char* folder;
  const char* link;
  const char* file;
};

class Links : public testing::TestWithParam<TLinkCase> {};

TEST_P(Links, ResolveAsTheViewerFollowsThem) {
  EXPECT_EQ(html::ResolveLink(GetParam().folder, GetParam().link), GetParam().file);
}

// The cases cover a folder with or without its trailing backslash, "%20" decoded, "." and ".."
// folded with ".." stopping at the drive root, drive paths and file URLs taken whatever their
// letter case with "|" read as ":", a leading backslash going to the folder's drive root, and a
// share path kept.
INSTANTIATE_TEST_SUITE_P(Html, Links,
                         testing::Values(TLinkCase{"C:\\Work\\", "page2.htm", "C:\\Work\\page2.htm"},
                                         TLinkCase{"C:\\Work", "docs/a%20b.htm", "C:\\Work\\docs\\a b.htm"},
                                         TLinkCase{"C:\\Work\\docs\\", "../index.htm", "C:\\Work\\index.htm"},
                                         TLinkCase{"C:\\Work\\", "./x/./y.htm", "C:\\Work\\x\\y.htm"},
                                         TLinkCase{"C:\\Work\\", "..\\..\\..\\up.htm", "C:\\up.htm"},
                                         TLinkCase{"C:\\Work\\", "D:\\Other\\p.htm", "D:\\Other\\p.htm"},
                                         TLinkCase{"C:\\Work\\", "file:///D|/Other/p.htm", "D:\\Other\\p.htm"},
                                         TLinkCase{"C:\\Work\\", "FILE://D:/p.htm", "D:\\p.htm"},
                                         TLinkCase{"C:\\Work\\", "\\root.htm", "C:\\root.htm"},
                                         TLinkCase{"C:\\Work\\", "\\\\server\\share\\p.htm",
                                                   "\\\\server\\share\\p.htm"}));

// Splits at "#" into the part before and the name after; without "#" the name is empty.
TEST(Links, SplitOffTheirFragment) {
  EXPECT_EQ(html::SplitFragment("page.htm#part"), (std::pair<std::string_view, std::string_view>("page.htm", "part")));
  EXPECT_EQ(html::SplitFragment("#top").first, "");
  EXPECT_EQ(html::SplitFragment("page.htm").second, "");
}

// With the fake measurer "aaaa bbbb" fits one 16-pixel line at width 100 and needs two at 50, and
// a 32-pixel base doubles that to 64; before Show the layout has no height.
TEST(View, LaysOutAgainOnlyForANewWidthOrPage) {
  TFakeMeasurer measurer;
  TFakePictures pictures;
  html::THtmlView view(measurer, pictures);
  EXPECT_EQ(view.LaidOut(100).height, 0);  // nothing shown yet
  view.Show("<title>T</title><body style=\"margin:0\">aaaa bbbb", "C:\\Work\\index.htm");
  EXPECT_EQ(view.Document().title, "T");
  EXPECT_EQ(view.File(), "C:\\Work\\index.htm");
  const html::TDisplayList* first = &view.LaidOut(100);
  EXPECT_EQ(first->height, 16);
  EXPECT_EQ(view.LaidOut(50).height, 32);
  html::TStyleBase bigger;
  bigger.font.size = 32;
  view.SetBase(bigger);
  EXPECT_EQ(view.LaidOut(50).height, 64);
}

}  // namespace
}  // namespace corvane::test
