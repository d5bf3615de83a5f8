#include "dialogs/pages/destination.h"

#include <gtest/gtest.h>

#include "tests/support/fake_file_system.h"

namespace corvane::test {
namespace {

TEST(Destination, BaseIsTheDeepestExistingFolder) {
  struct {
    const char* target;
    const char* base;
    const char* remainder;
  } cases[] = {
      {"C:\\Program Files\\Vendor\\App", "C:\\Program Files\\", "Vendor\\App"},
      {"C:\\Program Files", "C:\\Program Files\\", ""},
      {"C:\\Program Files\\", "C:\\Program Files\\", ""},
      {"C:\\Elsewhere\\App", "C:\\", "Elsewhere\\App"},
      {"Q:\\Nowhere\\App", "Q:\\", "Nowhere\\App"},  // stops at the root, existing or not
      {"", "", ""},
  };
  // With only these two folders present, the base is the deepest of them that prefixes the target,
  // written with a trailing backslash. A drive root is the base even when it does not exist, as
  // the Q: case shows.
  TFakeFileSystem files;
  files.folders = {"C:\\", "C:\\Program Files"};
  // The target is streamed into each expectation so that a failing case names itself.
  for (const auto& c : cases) {
    const dialogs::TDestination destination = dialogs::FindDestination(c.target, files);
    EXPECT_EQ(destination.base, c.base) << c.target;
    EXPECT_EQ(destination.remainder, c.remainder) << c.target;
  }
}

TEST(Destination, ABrowsedFolderKeepsTheTargetInsideItElseTakesTheRemainder) {
  struct {
    const char* target;
    const char* folder;
    const char* text;
  } cases[] = {
      {"C:\\Program Files\\Vendor\\App", "C:\\Program Files", "C:\\Program Files\\Vendor\\App"},
      {"C:\\Program Files\\Vendor\\App", "c:\\program files", "C:\\Program Files\\Vendor\\App"},
      {"C:\\Program Files\\Vendor\\App", "D:\\Apps", "D:\\Apps\\Vendor\\App"},
      {"C:\\Program Files\\Vendor\\App", "D:\\Apps\\", "D:\\Apps\\Vendor\\App"},
      {"C:\\Program Files\\Vendor\\App", "", ""},
      {"", "D:\\Apps", "D:\\Apps"},
  };
  // The remainder is always "Vendor\App". A folder that contains the target, compared
  // case-insensitively, keeps the target. Any other folder gets the remainder appended after
  // exactly one backslash. An empty folder gives an empty text, and an empty target gives the
  // folder unchanged.
  for (const auto& c : cases) {
    EXPECT_EQ(dialogs::BrowsedDestination(c.target, "Vendor\\App", c.folder), c.text) << c.folder;
  }
}

}  // namespace
}  // namespace corvane::test
