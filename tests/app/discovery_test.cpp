/*
 * Tests of document discovery: findDocuments appends what a pattern matches to a list and returns
 * the list's new size, discoverDocument returns the first document of the working directory or the
 * bare name demo.quib, and fileExists is true for a file but false for a missing path or a folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/document_discovery.h"
#include "support/temp_dir.h"

namespace quib {
namespace {

// Runs a body with the working directory changed, and changes it back.
class WorkingDirectory {
 public:
  // Saves the current path before changing it, so the destructor can restore it even when an
  // assertion ends the test early; later tests then see the usual working directory.
  explicit WorkingDirectory(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST(FindDocuments, FilesInNameOrderAndFoldersNamedLikeDocumentsWhole) {
  test::TempDir dir;
  const std::string root = dir.path().string();
  dir.write("b.quib", "x");
  dir.write("a.quib", "x");
  dir.write("notes.txt", "x");
  dir.write("x.quib/inner.dat", "x");
  dir.write("x.quib/sub/deep.quib", "x");
  dir.write("x.quib/.svn/entries", "x");
  dir.write(".svn/hidden.quib", "x");

  std::vector<std::string> list = {"already"};
  // Four paths are added and one was already there, so the result is 5. notes.txt does not match,
  // and both .svn folders are skipped. The x.quib folder matches the pattern, so all the files
  // under it are listed, to any depth, in name order.
  EXPECT_EQ(findDocuments(root + "/*.quib", list), 5);
  EXPECT_EQ(list, (std::vector<std::string>{"already", root + "/a.quib", root + "/b.quib",
                                            root + "/x.quib/inner.dat",
                                            root + "/x.quib/sub/deep.quib"}));
}

TEST(FindDocuments, BackslashesAreFolderSeparators) {
  test::TempDir dir;
  dir.write("sub/a.quib", "x");
  std::vector<std::string> list;
  // The backslashes of the pattern come back as forward slashes in the listed path.
  EXPECT_EQ(findDocuments(dir.path().string() + "\\sub\\*.quib", list), 1);
  EXPECT_EQ(list[0], dir.path().string() + "/sub/a.quib");
}

TEST(FindDocuments, NothingMatchingLeavesTheListAlone) {
  test::TempDir dir;
  std::vector<std::string> list = {"one", "two"};
  EXPECT_EQ(findDocuments(dir.path().string() + "/*.quib", list), 2);
  // A folder that does not exist adds nothing and is not an error: the call still returns the
  // list's size.
  EXPECT_EQ(findDocuments("/no/such/folder/*.quib", list), 2);
}

TEST(FindDocuments, AFolderLinkedIntoItselfEnds) {
  test::TempDir dir;
  dir.write("loop.quib/a.txt", "x");
  std::filesystem::create_directory_symlink(dir.path() / "loop.quib",
                                            dir.path() / "loop.quib" / "again");
  std::vector<std::string> list;
  // The link makes the folder contain itself; the walk must still end, with a bounded list.
  EXPECT_GT(findDocuments(dir.path().string() + "/*.quib", list), 1);
  EXPECT_LT(list.size(), 100u);
}

TEST(DiscoverDocument, FirstDocumentOfTheWorkingDirectoryOrDemo) {
  test::TempDir dir;
  {
    WorkingDirectory cwd(dir.path());
    // In an empty folder the fallback is the bare name, with no folder in front of it.
    EXPECT_EQ(discoverDocument(), "demo.quib");
  }
  dir.write("zeta.quib", "x");
  dir.write("alpha.quib", "x");
  WorkingDirectory cwd(dir.path());
  // alpha.quib sorts before zeta.quib, and the result is an absolute path.
  EXPECT_EQ(discoverDocument(), std::filesystem::current_path().string() + "/alpha.quib");
}

TEST(FileExists, OnlyReadableFiles) {
  test::TempDir dir;
  EXPECT_TRUE(fileExists(dir.write("a.quib", "")));
  EXPECT_FALSE(fileExists(dir.file("missing.quib")));
  std::filesystem::create_directory(dir.path() / "folder.quib");
  EXPECT_FALSE(fileExists(dir.file("folder.quib")));
}

}  // namespace
}  // namespace quib
