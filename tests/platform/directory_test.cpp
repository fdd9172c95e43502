/*
 * Checks the directory helpers against real folders: listMatching on a temporary folder, its
 * wildcards, its sort order and symlinked folders, plus the current and executable directory.
 * names turns each entry into its name with a trailing slash for folders, so a whole listing
 * compares as one vector.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "support/temp_dir.h"

namespace quib {
namespace {

std::vector<std::string> names(const std::vector<DirectoryEntry>& entries) {
  std::vector<std::string> result;
  for (const DirectoryEntry& e : entries) result.push_back(e.name + (e.isDirectory ? "/" : ""));
  return result;
}

TEST(ListMatching, SortsByNameAndMatchesTheWildcard) {
  test::TempDir dir;
  for (const char* name : {"c.quib", "a.quib", "B.quib", "a.quibx", "notes.txt", "sub/x.txt"}) {
    dir.write(name, "x");
  }
  std::filesystem::create_directory(dir.path() / "d.quib");
  // Names sort by byte value, so "B.quib" comes before "a.quib"; "a.quibx" does not match, and the
  // folder d.quib is listed too.
  EXPECT_EQ(names(listMatching(dir.path().string(), "*.quib")),
            (std::vector<std::string>{"B.quib", "a.quib", "c.quib", "d.quib/"}));
  // A trailing slash on the folder is accepted, and "?.txt" matches nothing, since x.txt lies
  // inside sub.
  EXPECT_EQ(names(listMatching(dir.path().string() + "/", "?.txt")), std::vector<std::string>{});
  // "*" also lists "." and "..".
  EXPECT_EQ(names(listMatching(dir.path().string(), "*")),
            (std::vector<std::string>{"./", "../", "B.quib", "a.quib", "a.quibx", "c.quib",
                                      "d.quib/", "notes.txt", "sub/"}));
}

TEST(ListMatching, FollowsLinksToFolders) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link");
  // The link is reported as a folder, like its target.
  EXPECT_EQ(names(listMatching(dir.path().string(), "[lr]*")),
            (std::vector<std::string>{"link/", "real/"}));
}

TEST(ListMatching, UnreadableFolderGivesNothing) {
  EXPECT_TRUE(listMatching("/no/such/folder", "*").empty());
}

TEST(CurrentDirectory, IsAbsolute) {
  const std::string cwd = currentDirectory();
  ASSERT_FALSE(cwd.empty());
  EXPECT_EQ(cwd.front(), '/');
  EXPECT_EQ(cwd, std::filesystem::current_path().string());
}

TEST(ExecutableDirectory, IsTheFolderOfTheRunningBinary) {
  // Test executables land at the top of the build folder.
  EXPECT_EQ(executableDirectory(), std::filesystem::canonical(QUIB_BUILD_DIR).string());
}

}  // namespace
}  // namespace quib
