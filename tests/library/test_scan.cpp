/*
 * Checks the library scan that fills each folder slot's media and image lists from a folder tree
 * on disk. The LibraryScan fixture points a slot at a temporary folder at a chosen depth, runs
 * rescan_library, and reads the lists back as vectors. The tests cover byte-wise ordering, depth,
 * links, the 2999-entry list cap, the 100-sub-folder cap, path length and the extension-table
 * rules. reference_scan rebuilds the lists with one kit search per extension line and per
 * sub-folder listing, and several tests require the real scan to match it exactly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <set>

#include "library/extensions.h"
#include "library/folders.h"
#include "library/scan.h"
#include "library_support.h"
#include "platform/posix/posix.h"
#include "tests/common/resident_pages.h"

namespace {

// Each test gets a fresh TempTree. SetUp resets the fakes, points the settings folder at that tree
// and runs load_extension_list, so tests that overwrite single lines of extension_table do so on
// top of the loaded lines.
class LibraryScan : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    use_settings_folder(tree);
    load_extension_list();
  }
  // Folder slot 0 on tree folder "m" at a depth.
  void use_folder(int depth, int slot = 0) {
    tree.folder("m");
    // Overwrites the slot's path and depth in place, so a loop of cases that calls use_folder
    // again rescans the same folder at the new depth.
    strcpy(folder_path[slot], tree.at("m").c_str());
    folder_depth[slot] = depth;
  }
  // Only the first media_count entries are copied, so a stale string past the count would not show
  // here; the tests about clearing read media_list directly for that.
  std::vector<std::string> media(int slot = 0) const {
    return std::vector<std::string>(media_list[slot], media_list[slot] + media_count[slot]);
  }
  std::vector<std::string> images(int slot = 0) const {
    return std::vector<std::string>(image_list[slot], image_list[slot] + image_count[slot]);
  }
  // The entries of a directory in the order the kit's search yields them.
  static std::vector<std::string> search_order(const std::string& pattern) {
    std::vector<std::string> names;
    KitFindEntry entry;
    int search = kit_find_first(pattern.c_str(), &entry);
    if (search < 0) return names;
    // A do-while because kit_find_first has already filled entry with the first match.
    do names.push_back(entry.name);
    while (kit_find_next(search, &entry) >= 0);
    kit_find_close(search);
    return names;
  }
  TempTree tree;
};

TEST_F(LibraryScan, ListsAreSortedByteWise) {
  use_folder(0);
  for (const char* name : {"b.mp4", "A.avi", "c.wav", "z.jpg", "B.png", "a.bmp", "notes.txt"})
    tree.file(std::string("m/") + name);
  rescan_library();
  std::string m = tree.at("m");
  // Byte order puts capitals first: 'A' (0x41) sorts before 'b', and "B.png" before "a.bmp".
  // notes.txt matches no extension line, so it appears in neither list.
  EXPECT_EQ(media(), (std::vector<std::string>{m + "/A.avi", m + "/b.mp4", m + "/c.wav"}));
  EXPECT_EQ(images(), (std::vector<std::string>{m + "/B.png", m + "/a.bmp", m + "/z.jpg"}));
}

TEST_F(LibraryScan, DepthDecidesHowFarDownFilesAreFound) {
  tree.file("m/top.mp4");
  tree.file("m/top.jpg");
  tree.file("m/s1/one.mp4");
  tree.file("m/s1/one.jpg");
  tree.file("m/s1/s2/two.mp4");
  tree.file("m/s1/s2/two.jpg");
  tree.file("m/s1/s2/s3/three.mp4");
  tree.file("m/s1/s2/s3/three.jpg");
  struct Case {
    int depth;
    int found;
  } cases[] = {{0, 1}, {1, 2}, {-1, 2}, {7, 2}, {2, 3}};  // other values act as one level
  for (const Case& c : cases) {
    use_folder(c.depth);
    rescan_library();
    EXPECT_EQ(media_count[0], c.found) << "depth " << c.depth;
    EXPECT_EQ(image_count[0], c.found) << "depth " << c.depth;
  }
  // The last case run is depth 2, so slot 0 holds three full paths; "m/s1/…" sorts before
  // "m/top.mp4" because 's' is below 't'.
  EXPECT_EQ(media(), (std::vector<std::string>{tree.at("m/s1/one.mp4"), tree.at("m/s1/s2/two.mp4"),
                                               tree.at("m/top.mp4")}));
}

// Links that lead back up the tree: each file is found once, however deep the folder
// is searched; a link to a folder elsewhere is searched as that folder.
TEST_F(LibraryScan, LinksBackUpTheTreeAreNotSearchedAgain) {
  tree.file("m/top.mp4");
  tree.file("m/top.jpg");
  tree.file("m/s1/one.mp4");
  tree.file("m/s1/one.jpg");
  tree.file("elsewhere/far.mp4");
  // Both "loop" and "s1/up" lead back to m, "s1/self" leads to s1, and "away" leads outside the
  // tree. Only "away" may add files, and they are listed under the link's path, not under
  // elsewhere's real path.
  ASSERT_EQ(symlink(".", tree.at("m/loop").c_str()), 0);
  ASSERT_EQ(symlink("..", tree.at("m/s1/up").c_str()), 0);
  ASSERT_EQ(symlink(".", tree.at("m/s1/self").c_str()), 0);
  ASSERT_EQ(symlink(tree.at("elsewhere").c_str(), tree.at("m/away").c_str()), 0);
  struct Case {
    int depth;
    std::vector<std::string> media;
    int images;
  } cases[] = {
      {0, {"m/top.mp4"}, 1},
      {1, {"m/away/far.mp4", "m/s1/one.mp4", "m/top.mp4"}, 2},
      {2, {"m/away/far.mp4", "m/s1/one.mp4", "m/top.mp4"}, 2},
  };
  for (const Case& c : cases) {
    use_folder(c.depth);
    rescan_library();
    std::vector<std::string> want;
    for (const std::string& f : c.media) want.push_back(tree.at(f));
    EXPECT_EQ(media(), want) << "depth " << c.depth;
    EXPECT_EQ(image_count[0], c.images) << "depth " << c.depth;
  }
}

// Two ways to one folder inside a folder's tree (sibling links, a link beside the
// folder itself, a link a level further down to a folder met above): its files are
// listed once, through the first way the search reaches, so they are not picked twice
// as often. Another folder row naming that folder lists them too: rows are the user's.
TEST_F(LibraryScan, AFolderReachedTwiceInOneTreeIsListedOnce) {
  tree.file("m/top.mp4");
  tree.file("m/real/near.mp4");
  tree.file("m/s1/one.mp4");
  tree.file("shared/far.mp4");
  tree.file("shared/far.jpg");
  // Three links reach shared and two ways reach real. At depth 1, s1/deep is not read, but a, b
  // and again are, so the duplicates are already met at the first level.
  ASSERT_EQ(symlink(tree.at("shared").c_str(), tree.at("m/a").c_str()), 0);
  ASSERT_EQ(symlink(tree.at("shared").c_str(), tree.at("m/b").c_str()), 0);
  ASSERT_EQ(symlink("real", tree.at("m/again").c_str()), 0);
  ASSERT_EQ(symlink("../real", tree.at("m/s1/cousin").c_str()), 0);
  ASSERT_EQ(symlink(tree.at("shared").c_str(), tree.at("m/s1/deep").c_str()), 0);
  strcpy(folder_path[1], tree.at("shared").c_str());
  // Compares bare file names, so the check does not depend on which of the several ways to a
  // folder the search reached first.
  auto names = [](const std::vector<std::string>& paths) {
    std::multiset<std::string> out;
    for (const std::string& p : paths) out.insert(p.substr(p.rfind('/') + 1));
    return out;
  };
  for (int depth : {1, 2}) {
    SCOPED_TRACE(depth);
    use_folder(depth);
    rescan_library();
    EXPECT_EQ(names(media()), (std::multiset<std::string>{"far.mp4", "near.mp4", "one.mp4", "top.mp4"}));
    EXPECT_EQ(names(images()), (std::multiset<std::string>{"far.jpg"}));
    EXPECT_EQ(media(1), (std::vector<std::string>{tree.at("shared/far.mp4")}));
  }
}

TEST_F(LibraryScan, ShortPathsAreNeverSearchedAndOtherSlotsStayEmpty) {
  // A one-character path names a folder relative to the working directory.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(tree.root);
  tree.file("x/a.mp4");
  tree.file("xy/a.mp4");
  // "x" is one character and must stay unscanned even though x/a.mp4 exists; "xy" is scanned and
  // listed with its relative prefix.
  strcpy(folder_path[3], "x");
  strcpy(folder_path[4], "xy");
  rescan_library();
  // The working directory is restored before any expectation runs, so a failed check cannot leave
  // the next test in the tree's root.
  std::filesystem::current_path(old);
  EXPECT_EQ(media_count[3], 0);
  EXPECT_EQ(media_count[4], 1);
  EXPECT_STREQ(media_list[4][0], "xy/a.mp4");
  for (int i = 0; i < 26; i++)
    if (i != 4) {
      EXPECT_EQ(media_count[i] + image_count[i], 0) << i;
    }
}

TEST_F(LibraryScan, RescanClearsTheOldListsAndTotals) {
  use_folder(0);
  tree.file("m/a.mp4");
  tree.file("m/b.mp4");
  rescan_library();
  ASSERT_EQ(media_count[0], 2);
  total_media = 2;
  total_images = 9;
  std::filesystem::remove(tree.at("m/b.mp4"));
  rescan_library();
  EXPECT_EQ(media_count[0], 1);
  // The removed file's entry is emptied rather than left behind the new count.
  EXPECT_STREQ(media_list[0][1], "");
  // The totals were set by hand to 2 and 9. Both read 0 while media_count[0] is 1, so
  // rescan_library zeroes the totals rather than summing the counts.
  EXPECT_EQ(total_media, 0);
  EXPECT_EQ(total_images, 0);
}

TEST_F(LibraryScan, A2999CutKeepsWhatTheSearchYieldsFirst) {
  use_folder(0);
  // The .avi files alone exceed the cap, so late.mp4 and late.wav must be cut along with the last
  // 101 .avi files in search order.
  for (int i = 0; i < 3100; i++) tree.file("m/v" + std::to_string(i) + ".avi");
  tree.file("m/late.mp4");
  tree.file("m/late.wav");
  rescan_library();
  ASSERT_EQ(media_count[0], 2999);
  EXPECT_STREQ(media_list[0][2999], "");
  std::vector<std::string> order = search_order(tree.at("m/*.avi"));
  ASSERT_EQ(order.size(), 3100u);
  std::set<std::string> expected;
  for (int i = 0; i < 2999; i++) expected.insert(tree.at("m/" + order[i]));
  EXPECT_EQ(std::set<std::string>(media_list[0], media_list[0] + 2999), expected);
  // The kept entries are stored strictly increasing, so the cut picks files by search order but
  // the list is sorted afterwards.
  for (int i = 1; i < 2999; i++) ASSERT_LT(strcmp(media_list[0][i - 1], media_list[0][i]), 0);
}

TEST_F(LibraryScan, SearchOrderFolderFirstThenSubFoldersThenExtensionLines) {
  // 2000 .mp4 in the folder, 1500 .avi in the folder, 2000 .avi one level down:
  // .avi (line 1) before .mp4 (line 2), the folder before its sub-folder.
  use_folder(1);
  for (int i = 0; i < 2000; i++) tree.file("m/m" + std::to_string(i) + ".mp4");
  for (int i = 0; i < 1500; i++) tree.file("m/a" + std::to_string(i) + ".avi");
  for (int i = 0; i < 100; i++) tree.file("m/sub/s" + std::to_string(i) + ".avi");
  rescan_library();
  ASSERT_EQ(media_count[0], 2999);
  int avi = 0, mp4 = 0, sub = 0;
  for (const std::string& p : media()) {
    if (p.find("/sub/") != std::string::npos) sub++;
    else if (p.ends_with(".avi")) avi++;
    else if (p.ends_with(".mp4")) mp4++;
  }
  // Worked numbers: all 1500 .avi files of the folder come first, then .mp4 fills the remaining
  // 2999 - 1500 = 1499 entries. The 501 other .mp4 files and every file in sub are cut.
  EXPECT_EQ(avi, 1500);
  EXPECT_EQ(mp4, 1499);
  EXPECT_EQ(sub, 0);
}

TEST_F(LibraryScan, OnlyTheFirstHundredSubFoldersAreSearched) {
  use_folder(1);
  for (int i = 0; i < 150; i++) tree.file("m/d" + std::to_string(i) + "/f.mp4");
  tree.file("m/plain.txt");
  rescan_library();
  EXPECT_EQ(media_count[0], 100);
  EXPECT_EQ(image_count[0], 0);
  std::vector<std::string> order = search_order(tree.at("m/*"));
  std::set<std::string> expected;
  for (const std::string& name : order) {
    // plain.txt is a file, so it takes no place among the 100 sub-folders; the first 100 directory
    // names in search order are the ones expected.
    if (name == "." || name == ".." || name == "plain.txt") continue;
    if (expected.size() == 100) break;
    expected.insert(tree.at("m/" + name + "/f.mp4"));
  }
  EXPECT_EQ(std::set<std::string>(media_list[0], media_list[0] + 100), expected);
}

TEST_F(LibraryScan, ListSubfoldersKeepsDotNamesButNotDotAndDotDot) {
  tree.folder("m/.hidden");
  tree.folder("m/..x");
  tree.folder("m/plain");
  tree.file("m/file.mp4");
  // Each row holds 260 bytes, the same size as the folder and list path buffers.
  char table[kSubfolderMax][260];
  std::string m = tree.at("m");
  FolderListing listing;
  listing.search = kit_list_folder(m.c_str(), &listing.entries, &listing.count);
  ASSERT_GE(listing.search, 0);
  int n = list_subfolders(table, m.c_str(), listing);
  kit_find_close(listing.search);
  std::set<std::string> found(table, table + n);
  // Names that begin with a dot are kept as sub-folders; only the exact names "." and ".." are
  // dropped.
  EXPECT_EQ(found, (std::set<std::string>{tree.at("m/.hidden"), tree.at("m/..x"),
                                          tree.at("m/plain")}));
  EXPECT_LT(kit_list_folder(tree.at("nowhere").c_str(), &listing.entries, &listing.count), 0);
  // A folder that cannot be listed gives a negative handle, and list_subfolders on an empty
  // FolderListing returns zero rows.
  EXPECT_EQ(list_subfolders(table, "nowhere", FolderListing{}), 0);
}

TEST_F(LibraryScan, DirectoriesMatchingAnExtensionAreListedAndTwoLinesListAFileTwice) {
  use_folder(0);
  tree.folder("m/trailer.mp4");
  tree.file("m/track.mp3");
  tree.file("m/memo.k3");
  // A line without a dot is searched as "*3", so memo.k3 matches it and track.mp3 is listed once
  // for this line and once for another line.
  strcpy(extension_table[14], "3");
  rescan_library();
  std::string m = tree.at("m");
  // The directory trailer.mp4 is listed as media because its name matches a line. In sorted order
  // "memo" comes before "track" and "trac" before "trai" since 'c' is below 'i'.
  EXPECT_EQ(media(), (std::vector<std::string>{m + "/memo.k3", m + "/track.mp3", m + "/track.mp3",
                                               m + "/trailer.mp4"}));
}

TEST_F(LibraryScan, UnusableExtensionLinesAreNotSearched) {
  use_folder(0);
  tree.file("m/a.x");
  tree.file("m/b.q");
  tree.file("m/c.zz");
  strcpy(extension_table[6], "x");    // a one-byte video line: skipped
  strcpy(extension_table[20], ".zz");  // an unused line
  strcpy(extension_table[10], ".q");   // the sound label
  rescan_library();
  EXPECT_EQ(media_count[0], 0);
}

TEST_F(LibraryScan, ImagesOnlyDropsThePicturesOfFoldersWithMedia) {
  tree.file("m/song.wav");
  for (int i = 0; i < 50; i++) tree.file("m/p" + std::to_string(i) + ".jpg");
  tree.file("pics/a.png");
  use_folder(0);
  strcpy(folder_path[1], tree.at("pics").c_str());
  struct Case {
    int images_only;
    int with_media, pictures_only;
  } cases[] = {{0, 50, 1}, {1, 0, 1}};
  for (const Case& c : cases) {
    images_only = c.images_only;
    rescan_library();
    EXPECT_EQ(media_count[0], 1);
    EXPECT_EQ(image_count[0], c.with_media) << c.images_only;
    EXPECT_EQ(image_count[1], c.pictures_only) << c.images_only;
  }
}

TEST_F(LibraryScan, PathsPastTheSlotAreLeftOutNeverCut) {
  // A folder of 240 bytes: "/" + an 18-byte name makes 259 (kept), a 19-byte one not.
  std::string deep = "m/" + std::string(120, 'd') + "/";
  std::string folder = tree.at(deep);
  folder += std::string(240 - folder.size(), 'e');
  std::filesystem::create_directories(folder);
  std::string fits = std::string(14, 'f') + ".mp4";   // 18 bytes
  std::string over = std::string(15, 'g') + ".mp4";   // 19 bytes
  std::ofstream(folder + "/" + fits) << "";
  std::ofstream(folder + "/" + over) << "";
  std::filesystem::create_directories(folder + "/" + std::string(30, 's'));
  std::ofstream(folder + "/" + std::string(30, 's') + "/x.mp4") << "";
  strcpy(folder_path[0], folder.c_str());
  folder_depth[0] = 1;
  rescan_library();
  // Worked numbers: 240 + 1 + 18 = 259 fits, 240 + 1 + 19 = 260 does not, and the sub-folder's 240
  // + 1 + 30 = 271 bytes exceed the limit, so its x.mp4 is never reached at depth 1.
  ASSERT_EQ(media_count[0], 1);
  EXPECT_EQ(std::string(media_list[0][0]), folder + "/" + fits);
  EXPECT_EQ(strlen(media_list[0][0]), 259u);

  char out[260] = "untouched";
  // join_path reports an overlong result with -1 and writes nothing to out.
  EXPECT_EQ(join_path(out, folder.c_str(), over.c_str()), -1);
  EXPECT_STREQ(out, "untouched");
}

TEST_F(LibraryScan, CompareNamesIsUnsignedByteOrder) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"a", "a", 0},        {"A", "a", -1},   {"a/b", "a0", -1}, {"ab", "a", 1},
      {"\xC3\xA9", "z", 1},  {"", "", 0},      {"", "a", -1},     {"Z", "a", -1},
  };
  for (const Case& c : cases) {
    char a[260] = {}, b[260] = {};
    strcpy(a, c.a);
    strcpy(b, c.b);
    EXPECT_EQ(compare_names(a, b), c.expected) << c.a << " vs " << c.b;
    // Results must be exactly -1, 0 or 1 and must flip sign when the arguments are swapped.
    EXPECT_EQ(compare_names(b, a), -c.expected) << c.b << " vs " << c.a;
  }
}

// The scan as one directory search per extension line and per sub-folder listing, the
// slow way it was once done: reading each folder once must give the same lists.
struct ReferenceLists {
  std::vector<std::string> media, images;
};

std::vector<KitFindEntry> search_all(const std::string& pattern) {
  std::vector<KitFindEntry> found;
  KitFindEntry entry;
  int search = kit_find_first(pattern.c_str(), &entry);
  if (search < 0) return found;
  do found.push_back(entry);
  while (kit_find_next(search, &entry) >= 0);
  kit_find_close(search);
  return found;
}

// Builds the expected lists: the folder, then its first-level sub-folders, then for depth 2 their
// sub-folders, with each directory searched line by line and the 2999 cap applied in that order
// before sorting.
ReferenceLists reference_scan(const std::string& folder, int depth) {
  auto fits = [](const std::string& path) { return path.size() <= 259; };
  auto append = [&](std::vector<std::string>& list, const std::string& dir, const std::string& ext) {
    // Once a list holds 2999 entries, later directories and lines add nothing; this is the cut
    // that the cap tests expect.
    if (list.size() >= 2999) return;
    for (const KitFindEntry& e : search_all(dir + "/*" + ext)) {
      if (list.size() < 2999 && fits(dir + "/" + e.name)) list.push_back(dir + "/" + e.name);
    }
  };
  auto subfolders = [&](const std::string& dir) {
    std::vector<std::string> out;
    for (const KitFindEntry& e : search_all(dir + "/*")) {
      std::string name = e.name;
      // The same sub-folder rules as the scan: directories only, not "." or "..", at most 100 per
      // folder, and only paths of at most 259 bytes.
      if (e.is_directory && name != "." && name != ".." && out.size() < 100 && fits(dir + "/" + name))
        out.push_back(dir + "/" + name);
    }
    return out;
  };
  std::vector<std::string> dirs = {folder};
  // Any depth other than 0 or 2 reads one level, matching the -1, 7 and 5 cases.
  if (depth != 0) {
    std::vector<std::string> first = subfolders(folder);
    dirs.insert(dirs.end(), first.begin(), first.end());
    if (depth == 2) {
      for (const std::string& s : first) {
        std::vector<std::string> second = subfolders(s);
        dirs.insert(dirs.end(), second.begin(), second.end());
      }
    }
  }
  ReferenceLists r;
  for (const std::string& dir : dirs) {
    for (int line = 1; line <= 19; line++) {
      std::string text = extension_table[line];
      // This is the same line filter that UnusableExtensionLinesAreNotSearched checks.
      if (line == 10 || text.empty() || (line < 10 && text.size() < 2)) continue;
      append(r.media, dir, text);
    }
  }
  // Pictures are skipped only when images_only is 1 and the slot found media.
  if (!(images_only == 1 && !r.media.empty())) {
    for (const std::string& dir : dirs) {
      for (const char* ext : {".jpg", ".png", ".bmp"}) append(r.images, dir, ext);
    }
  }
  std::sort(r.media.begin(), r.media.end());
  std::sort(r.images.begin(), r.images.end());
  return r;
}

TEST_F(LibraryScan, OneReadingPerFolderGivesWhatASearchPerExtensionGave) {
  for (const char* name :
       {"m/A.AVI", "m/b.mp4", "m/c.Wav", "m/x.jpg", "m/Y.PNG", "m/z.bmp", "m/notes.txt", "m/track.mp3",
        "m/memo.k3", "m/clip.mkv", "m/clip.mov", "m/a.wav.avi", "m/trailer.mp4/inner.mp4",
        "m/.hidden/h.mp3", "m/.hidden/h.jpg", "m/s1/one.mp4", "m/s1/one.JPG", "m/s1/s1a/deep.wav",
        "m/s1/s1a/deep.png", "m/s1/s1a/deeper/far.mp4", "m/s2/pic.bmp", "m/s2/s2a/late.wma",
        "m/s2/s2a/late.jpg", "pics/a.png", "pics/sub/b.jpg", "pics/sub/deep/c.bmp"}) {
    tree.file(name);
  }
  tree.folder("m/empty/emptier");
  // The wildcard line matches both clip.mkv and clip.mov, and the "." line matches every name
  // containing a dot, so folders are compared under odd patterns too.
  strcpy(extension_table[6], ".m?v");  // wildcards of the search
  strcpy(extension_table[14], "3");    // a one-byte sound line
  strcpy(extension_table[15], ".");    // matches "." and ".." themselves
  strcpy(folder_path[1], tree.at("pics").c_str());
  for (int depth : {0, 1, 2, 5}) {
    for (int only : {0, 1}) {
      use_folder(depth);
      folder_depth[1] = depth;
      images_only = only;
      rescan_library();
      for (int slot : {0, 1}) {
        SCOPED_TRACE("depth " + std::to_string(depth) + ", images only " + std::to_string(only) +
                     ", slot " + std::to_string(slot));
        // The reference scan runs after rescan_library against the same extension_table and
        // images_only, so both see identical rules.
        ReferenceLists want = reference_scan(folder_path[slot], depth);
        EXPECT_EQ(media(slot), want.media);
        EXPECT_EQ(images(slot), want.images);
      }
      if (depth == 2 && only == 0) {  // the cases above are not trivially empty
        EXPECT_GT(media_count[0], 10);
        EXPECT_GT(image_count[0], 5);
        EXPECT_EQ(image_count[1], 3);
      }
    }
  }
}

TEST_F(LibraryScan, AFullListKeepsWhatTheSearchesOnceKept) {
  // 3200 files over three levels: the first 2999 in search order stay.
  use_folder(2);
  // Reference order: m's 1600 .mp4 files, then s's 800 .avi files (2400 so far), then 599 of t's
  // 800 .wav files to reach 2999.
  for (int i = 0; i < 1600; i++) tree.file("m/r" + std::to_string(i) + ".mp4");
  for (int i = 0; i < 800; i++) tree.file("m/s/a" + std::to_string(i) + ".avi");
  for (int i = 0; i < 800; i++) tree.file("m/s/t/w" + std::to_string(i) + ".wav");
  rescan_library();
  ASSERT_EQ(media_count[0], 2999);
  EXPECT_EQ(media(), reference_scan(folder_path[0], 2).media);
}

TEST_F(LibraryScan, EachFolderIsReadOnce) {
  // 1 + 3 + 3 x 2 folders at depth 2, with pictures and media in each.
  use_folder(2);
  for (const char* a : {"s0", "s1", "s2"}) {
    for (const char* b : {"t0", "t1"}) {
      tree.file(std::string("m/") + a + "/" + b + "/clip.mp4");
      tree.file(std::string("m/") + a + "/" + b + "/pic.jpg");
    }
    tree.file(std::string("m/") + a + "/song.mp3");
  }
  int before = posix_folder_reads;
  rescan_library();
  // At depth 2 there are 1 + 3 + 3 x 2 = 10 folders, so 10 reads; the media are 6 clips plus 3
  // songs, and the images are 6 pictures.
  EXPECT_EQ(posix_folder_reads - before, 10);
  EXPECT_EQ(media_count[0], 9);
  EXPECT_EQ(image_count[0], 6);
}

TEST_F(LibraryScan, ListsCostOnlyTheSlotsTheLibraryHolds) {
  use_folder(0);
  for (int i = 0; i < 3000; i++) tree.file("m/f" + std::to_string(i) + ".mp4");
  tree.file("m/p.jpg");
  strcpy(folder_path[1], tree.at("m").c_str());  // a second folder on the same files
  rescan_library();
  ASSERT_EQ(media_count[0], 2999);
  // Slot 0's 2999 entries of 260 bytes must span more than 150 resident pages after the first
  // scan.
  EXPECT_GT(resident_pages(media_list[0], media_list[1]), 150);
  // Fewer files: no stale entry remains, and the pages past them go back.
  for (int i = 2; i < 3000; i++) std::filesystem::remove(tree.at("m/f" + std::to_string(i) + ".mp4"));
  // Emptying slot 1's path makes its whole list range one that the second scan must give back.
  folder_path[1][0] = 0;
  rescan_library();
  ASSERT_EQ(media_count[0], 2);
  // Of the 380 pages only those at the ends of the two emptied ranges may stay. Looked at
  // before any read below: a read of a given-back page maps the zero page.
  EXPECT_LE(resident_pages(media_list[0], media_list[kFolderSlots - 1] + kListSlots), 4);
  EXPECT_LE(resident_pages(image_list[0], image_list[kFolderSlots - 1] + kListSlots), 4);
  EXPECT_EQ(media(), (std::vector<std::string>{tree.at("m/f0.mp4"), tree.at("m/f1.mp4")}));
  // These reads come after the resident-page checks, as the comment above requires.
  for (int i = 2; i < 3000; i++) ASSERT_STREQ(media_list[0][i], "") << i;
  for (int i = 0; i < 3000; i++) ASSERT_STREQ(media_list[1][i], "") << i;
  EXPECT_EQ(image_count[1], 0);
  EXPECT_STREQ(image_list[1][0], "");
}

}  // namespace
