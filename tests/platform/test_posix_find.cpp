// Directory search: wildcards in the last element only, letter case ignored,
// "." and "..", the directory flag, and no shell anywhere.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <string>
#include <vector>

#include "platform/posix/posix.h"
#include "tests/platform/test_sdl_fixture.h"

namespace {

// The defaulted equality lets whole vectors of results be compared entry by entry, in order.
struct Found {
  std::string name;
  int is_directory;
  bool operator==(const Found&) const = default;
};

// When kit_find_first returns -1, the result is empty. Any other handle must be positive and
// already holds the first entry in e, so the do-while keeps it before calling kit_find_next until
// that stops returning 0. One more call must still fail, so a finished search stays finished.
std::vector<Found> find_all(const std::string& pattern) {
  std::vector<Found> found;
  KitFindEntry e;
  int s = kit_find_first(pattern.c_str(), &e);
  if (s == -1) return found;
  EXPECT_GT(s, 0);
  do found.push_back({e.name, e.is_directory});
  while (kit_find_next(s, &e) == 0);
  EXPECT_LT(kit_find_next(s, &e), 0);
  kit_find_close(s);
  return found;
}

std::vector<std::string> names(const std::vector<Found>& found) {
  std::vector<std::string> out;
  for (const Found& f : found) out.push_back(f.name);
  return out;
}

class PosixFind : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names use brackets and shell syntax. "trailer.mp4" is a folder, so "*.mp4" also finds a
    // folder, and ".hidden" is a dot-name folder.
    for (const char* f : {"Clip.MP4", "b.mp4", "note.txt", "a[1].mp4", "$(touch pwned).mp4"}) {
      write_bytes(temp / f, "x");
    }
    mkdir((temp / "sub").c_str(), 0755);
    mkdir((temp / ".hidden").c_str(), 0755);
    mkdir((temp / "trailer.mp4").c_str(), 0755);
  }
  TempFolder temp;
};

TEST_F(PosixFind, PatternsMatchByWildcardAndIgnoreCase) {
  const std::string d = temp.path;
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  } cases[] = {
      {d + "/*.mp4", {"$(touch pwned).mp4", "a[1].mp4", "b.mp4", "Clip.MP4", "trailer.mp4"}},
      {d + "/*.MP4", {"$(touch pwned).mp4", "a[1].mp4", "b.mp4", "Clip.MP4", "trailer.mp4"}},
      {d + "/?.mp4", {"b.mp4"}},
      {d + "/CLIP.mp4", {"Clip.MP4"}},
      {d + "/a[1].mp4", {"a[1].mp4"}},
      {d + "/[ab].mp4", {}},
      {d + "/{b,Clip}.mp4", {}},
      {d + "/*.mp4 ; touch pwned", {}},
      {d + "/`touch pwned`*", {}},
      {d + "/*;*", {}},
      {d + "/~", {}},
      {d + "/*t*.*", {"$(touch pwned).mp4", "note.txt", "trailer.mp4"}},
      {d + "/", {}},
      {d + "/missing/*", {}},
      {d + "/s*/*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(names(find_all(c.pattern)), c.names);
  }
  struct stat st;
  // No "pwned" file exists in either the temp folder or the working folder, so no shell ran the
  // touch in any pattern or name.
  EXPECT_NE(stat((temp / "pwned").c_str(), &st), 0);
  EXPECT_NE(stat("pwned", &st), 0);
}

TEST_F(PosixFind, AllEntriesWithDotsAndDirectoryFlags) {
  std::vector<Found> want = {{".", 1},           {"..", 1},       {"$(touch pwned).mp4", 0},
                             {".hidden", 1},     {"a[1].mp4", 0}, {"b.mp4", 0},
                             {"Clip.MP4", 0},    {"note.txt", 0}, {"sub", 1},
                             {"trailer.mp4", 1}};
  std::vector<Found> got = find_all(temp.path + "/*");
  // Both lists are sorted by plain byte order, so only which entries come back and their directory
  // flags are compared.
  std::sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.name < b.name; });
  std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.name < b.name; });
  EXPECT_EQ(got, want);
}

// A FIFO, socket or device named like media is never listed, nor a link to one;
// links to files and folders are listed as what they lead to.
TEST_F(PosixFind, OnlyRegularFilesAndFolders) {
  // A separate folder keeps the fixture's files out of the listing. bind creates the socket's
  // file, and its path must fit in sun_path.
  TempFolder d;
  write_bytes(d / "file.mp4", "x");
  mkdir((d / "folder").c_str(), 0755);
  ASSERT_EQ(mkfifo((d / "fifo.mp4").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock_path = d / "sock.mp4";
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  strcpy(addr.sun_path, sock_path.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  struct Link {
    const char* name;
    std::string to;
  } links[] = {{"to_fifo.mp4", d / "fifo.mp4"}, {"to_null.mp4", "/dev/null"},
               {"to_file.mp4", d / "file.mp4"}, {"to_folder", d / "folder"},
               {"dangling.mp4", d / "none.mp4"}};
  for (const Link& l : links) ASSERT_EQ(symlink(l.to.c_str(), (d / l.name).c_str()), 0);
  // The links to the FIFO, to /dev/null and the dangling one are left out. to_file and to_folder
  // take their target's flag, 0 and 1.
  std::vector<Found> want = {{".", 1}, {"..", 1}, {"file.mp4", 0}, {"folder", 1},
                             {"to_file.mp4", 0}, {"to_folder", 1}};
  EXPECT_EQ(find_all(d.path + "/*"), want);
  close(sock);
}

TEST_F(PosixFind, RelativePatternsUseTheWorkingDirectory) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(temp.path.c_str()), 0);
  // The last element ".." is literal, so "sub/.." yields only ".." and none of sub's entries.
  EXPECT_EQ(names(find_all("sub/..")), std::vector<std::string>{".."});
  EXPECT_EQ(names(find_all("?.MP4")), std::vector<std::string>{"b.mp4"});
  ASSERT_EQ(chdir(saved), 0);
}

// A listing is the "*" search made from one reading, and the program's name test is
// the search's own.
TEST_F(PosixFind, AListingIsTheWholeSearchReadOnce) {
  int before = posix_folder_reads;
  const KitFolderEntry* entries = nullptr;
  int count = -1;
  int listing = kit_list_folder(temp.path.c_str(), &entries, &count);
  ASSERT_GE(listing, 0);
  // Going by the posix_folder_reads counter, the listing read the folder exactly once.
  // kit_name_matches must then pick the same names as a search for each tail, including literal
  // "[ab]", "*." and "b.mp4*", where * also matches nothing.
  EXPECT_EQ(posix_folder_reads - before, 1);
  std::vector<Found> listed;
  for (int i = 0; i < count; i++) listed.push_back({entries[i].name, entries[i].is_directory});
  EXPECT_EQ(listed, find_all(temp.path + "/*"));
  for (const char* tail : {"*.mp4", "*.MP4", "?.mp4", "CLIP.mp4", "*t*.*", "*", "*.", "[ab].mp4", "b.mp4*"}) {
    std::vector<std::string> matched;
    for (int i = 0; i < count; i++) {
      if (kit_name_matches(tail, entries[i].name)) matched.push_back(entries[i].name);
    }
    EXPECT_EQ(matched, names(find_all(temp.path + "/" + tail))) << tail;
  }
  kit_find_close(listing);
  // count starts at -1, so seeing 0 here shows a failed listing also resets entries to null and
  // count to 0.
  EXPECT_LT(kit_list_folder((temp / "missing").c_str(), &entries, &count), 0);
  EXPECT_EQ(entries, nullptr);
  EXPECT_EQ(count, 0);
}

}  // namespace
