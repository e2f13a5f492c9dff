/*
 * Tests of NFileBase, which holds bytes loaded from memory (LoadBytes) or from a file (LoadBuffer,
 * OpenBuffer), cuts them into pieces at chosen separator characters and hands the pieces out one
 * at a time. Each test loads, then calls Separate or SeparateAsRead, then walks with NextLine or
 * NextItem and compares the pieces with the expected list. A randomised test checks that
 * SeparateAsRead, which splits while the lines are walked, yields the same lines and leaves the
 * same buffer bytes as Separate followed by a walk.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formats/nfilebase.h"
#include "testhome.h"

namespace {

// Collects NextLine until it gives null; it does not rewind, so it starts wherever the position
// stands.
std::vector<std::string> lines(NFileBase& f) {
  std::vector<std::string> v;
  while (char* p = f.NextLine()) v.emplace_back(p);
  return v;
}

TEST(FileBase, NextLineSkipsEmptyLines) {
  TestEnv t;
  NFileBase f(t.env);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> want;
  } cases[] = {
      {"crlf", "A\r\nB\r\n\r\nC", {"A", "B", "C"}},
      {"first_byte_cr_gives_one_empty_piece", "\r\nA\r\nB", {"", "A", "B"}},
      {"lone_first_separator_keeps_next_line", "\nA\nB\n", {"", "A", "B"}},
      {"no_separator_at_end", "X", {"X"}},
      {"empty", "", {}},
  };
  // One object serves every case, so each LoadBytes must drop the previous case's buffer and
  // position.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(f.LoadBytes(c.bytes));
    f.Separate('\r', '\n', 0, 0);
    EXPECT_EQ(lines(f), c.want);
    EXPECT_EQ(f.NextLine(), nullptr);  // exhausted: none every time
    EXPECT_EQ(f.NextLine(), nullptr);
  }
}

TEST(FileBase, CrOnlySeparationSkipsFollowingLineFeeds) {
  TestEnv t;
  NFileBase f(t.env);
  f.LoadBytes("A\r\nB\r\n");
  // With CR as the only separator, the LF after each CR still yields no line of its own:
  // "A\r\nB\r\n" gives just "A" and "B".
  f.Separate('\r', 0, 0, 0);
  EXPECT_EQ(lines(f), (std::vector<std::string>{"A", "B"}));
}

TEST(FileBase, NextItemYieldsOneEmptyItemPerSeparator) {
  TestEnv t;
  NFileBase f(t.env);
  f.LoadBytes("AB\r\nCD\n");
  f.Separate('\r', '\n', 0, 0);
  std::vector<std::string> v;
  while (char* p = f.NextItem()) v.emplace_back(p);
  // Besides the two texts, each of the three separator bytes yields an empty item, so five items
  // come out.
  EXPECT_EQ(v, (std::vector<std::string>{"AB", "", "", "CD", ""}));
}

TEST(FileBase, SeekLineAndPosition) {
  TestEnv t;
  NFileBase f(t.env);
  f.LoadBytes("0\nSECTION\n2\nENTITIES\n0\nEOF\n");
  f.Separate('\r', '\n', 0, 0);
  // SeekLine leaves the position just after the matching line, so the next line read is the "0"
  // that follows "ENTITIES".
  EXPECT_TRUE(f.SeekLine("ENTITIES"));
  EXPECT_STREQ(f.NextLine(), "0");
  EXPECT_FALSE(f.SeekLine("BLOCKS"));
  // A failed search leaves the position at the end of the buffer.
  EXPECT_EQ(f.position(), f.length());
  f.Rewind();
  EXPECT_STREQ(f.NextLine(), "0");
  // The position stays after the first "0" read since the Rewind.
  f.SetPosition(10000);  // beyond the end: unchanged
  EXPECT_STREQ(f.NextLine(), "SECTION");
}

TEST(FileBase, BlankRangeRemovesBracketedComments) {
  TestEnv t;
  NFileBase f(t.env);
  f.LoadBytes("G1(comment)X5");
  f.BlankRange('(', ')');
  const char* d = f.data();
  EXPECT_EQ(std::string(d, 2), "G1");
  // BlankRange zeroes both brackets and everything between them: "(comment)" is 9 bytes, indices 2
  // to 10.
  for (int i = 2; i < 11; ++i) EXPECT_EQ(d[i], 0) << i;
  EXPECT_EQ(std::string(d + 11, 2), "X5");
}

TEST(FileBase, LongLineComesWhole) {
  TestEnv t;
  NFileBase f(t.env);
  std::string longLine(5000, 'x');
  f.LoadBytes(longLine + "\nY");
  f.Separate('\n', 0, 0, 0);
  EXPECT_EQ(std::string(f.NextLine()), longLine);
}

TEST(FileBase, LoadBufferFromFiles) {
  TestEnv t;
  NFileBase f(t.env);
  t.home.write("a.txt", "hello");
  f.SetFileName(t.home.file("a.txt"));
  ASSERT_TRUE(f.LoadBuffer());
  // The whole 5-byte file is loaded and a NUL is kept after the data.
  EXPECT_EQ(f.length(), 5u);
  EXPECT_EQ(f.data()[5], 0);
  f.SetFileName(t.home.file("a.txt"));
  // The argument caps the bytes read: 3 of the 5.
  ASSERT_TRUE(f.LoadBuffer(3));
  EXPECT_EQ(f.length(), 3u);
  f.SetFileName(t.home.file("missing"));
  EXPECT_FALSE(f.LoadBuffer());
  // A failed load leaves no buffer behind, and a walk then gives nothing.
  EXPECT_FALSE(f.hasBuffer());
  f.SetFileName(t.home.path());  // a folder is no file
  EXPECT_FALSE(f.LoadBuffer());
  EXPECT_EQ(f.NextLine(), nullptr);
}

TEST(FileBase, LongPathsAreKeptWhole) {
  TestEnv t;
  NFileBase f(t.env);
  f.SetFileName(std::string(300, 'a'));  // a Linux path may well be longer than 260
  EXPECT_EQ(f.fileName().size(), 300u);
  f.Clear();
  EXPECT_TRUE(f.fileName().empty());
}

TEST(FileBase, NumberCharClasses) {
  // ':' counts as part of a number but not as a digit, while '-' counts as a digit and '+' as
  // neither.
  EXPECT_TRUE(NFileBase::IsNumberChar(':'));
  EXPECT_FALSE(NFileBase::IsDigitChar(':'));
  EXPECT_TRUE(NFileBase::IsDigitChar('-'));
  EXPECT_FALSE(NFileBase::IsNumberChar('+'));
}

}  // namespace

namespace {

// Lines as Separate(CR, LF) and NextLine give them.
std::vector<std::string> separatedLines(NFileBase& f) {
  f.Separate('\r', '\n', 0, 0);
  // Rewind so the walk starts at the first byte, whatever was read before.
  f.Rewind();
  return lines(f);
}

std::vector<std::string> fusedLines(NFileBase& f) {
  std::vector<std::string> v;
  f.SeparateAsRead('\r', '\n');
  while (char* p = f.NextLine()) v.emplace_back(p);
  return v;
}

TEST(FileBase, FusedSeparationGivesTheSameLines) {
  TestEnv t;
  NFileBase a(t.env), b(t.env);
  std::mt19937 rng(3);
  // CR, LF and NUL in the alphabet make empty pieces and embedded NULs common; the fixed seed
  // makes each round repeatable.
  const char alphabet[] = {'a', 'b', '\r', '\n', '\0', ' ', '0', '9'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes(rng() % 80, 'x');
    for (char& c : bytes) c = alphabet[rng() % sizeof alphabet];
    SCOPED_TRACE(round);
    a.LoadBytes(bytes);
    b.LoadBytes(bytes);
    EXPECT_EQ(fusedLines(a), separatedLines(b));
    // Both ways must also leave identical buffer contents after the walk.
    EXPECT_EQ(std::string(a.data(), a.length()), std::string(b.data(), b.length()));
  }
}

// A file read while its lines are walked: pieces that cross the parts read at a time come whole.
TEST(FileBase, OpenBufferReadsAsTheLinesAreWalked) {
  TestEnv t;
  std::string bytes;
  std::mt19937 rng(5);
  // Over 3.5 MB of lines with mixed LF and CRLF endings, so OpenBuffer holds only part of the file
  // at first.
  while (bytes.size() < 3'500'000) {
    bytes += std::string(rng() % 300, 'k');
    bytes += (rng() % 3 == 0) ? "\r\n" : "\n";
  }
  t.home.write("big.txt", bytes);
  NFileBase streamed(t.env), whole(t.env);
  streamed.SetFileName(t.home.file("big.txt"));
  ASSERT_TRUE(streamed.OpenBuffer());
  EXPECT_LT(streamed.loadedBytes().size(), bytes.size());
  ASSERT_TRUE(whole.LoadBytes(bytes));
  EXPECT_EQ(fusedLines(streamed), separatedLines(whole));
  // Walking to the last line has read the whole file.
  EXPECT_EQ(streamed.loadedBytes().size(), bytes.size());
  // Any other access reads the rest first.
  NFileBase other(t.env);
  other.SetFileName(t.home.file("big.txt"));
  ASSERT_TRUE(other.OpenBuffer());
  // Separate on a partly read file loads the rest before splitting, so every line comes out.
  EXPECT_EQ(separatedLines(other), separatedLines(whole));

  other.SetFileName(t.home.path());
  EXPECT_FALSE(other.OpenBuffer());
  EXPECT_EQ(other.loadError(), "is a folder");
  t.home.write("empty.txt", "");
  other.SetFileName(t.home.file("empty.txt"));
  // An empty file opens successfully; the walk then yields no line.
  ASSERT_TRUE(other.OpenBuffer());
  other.SeparateAsRead('\r', '\n');
  EXPECT_EQ(other.NextLine(), nullptr);
}

}  // namespace
