// The shipped message catalogs: both languages define the same numbers, and every number that
// the program shows is among them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/nenv.h"
#include "testhome.h"

namespace {

// The message numbers the program uses, by where they appear.
const std::set<int> kUsed = {
    // message boxes and their captions
    2, 27, 255, 275, 276, 277, 286, 333,
    // progress labels
    245, 246, 247, 248, 249, 301,
    // status window lines shared by the tools
    31, 306,
    // top bar: file commands, options, help
    11, 12, 13, 14, 15, 332, 351,
    // tool column: main level, undo, redo
    3, 4, 5, 6, 7, 9, 50, 51, 84, 116, 117, 215, 256,
    // tool column: points, lines, arcs, circles
    18, 23, 24, 52, 61, 62, 66, 69, 80, 82, 171, 193, 199,
    // edit tools
    119, 120, 121, 122, 123, 133, 135, 145, 146, 147, 148, 153, 172, 190, 251, 342, 344,
    // selection tools
    85, 86, 91, 94, 97, 102, 103, 104, 108, 118, 195,
    41, 43, 90, 92, 93, 95, 96, 99, 100, 101, 105, 106, 196, 197,
    // measuring
    287, 288, 289, 290, 291, 292, 293, 294, 295, 296,
    // view tools
    10, 16, 17, 83, 87, 88, 89, 107, 128, 129,
    // snap modes and the snap line
    19, 20, 21, 22, 28, 29, 44, 48, 307,
    32, 33, 34, 35, 36, 37, 38, 45, 49, 308, 309, 311,
    // CAM tools
    216, 217, 258, 259, 297, 298, 299, 300,
    // CAM dialog and tools: improved path, manual run only, factor 0, the program, cancelled
    377, 378, 379, 382, 383,
    // top bar while a tool runs
    186, 187, 188, 189, 198, 312, 317, 318, 319, 320, 321, 322, 323, 324, 325,
    // display bar, coordinate input, info window
    25, 239, 240, 241, 244, 273, 274, 326, 327, 328, 329, 56, 57,
    279, 280, 281, 282, 283, 284,
    // import report: status line after opening (one kind, more), label in the info window
    272, 380, 381,
    // dialog buttons
    126, 127, 334,
    // drawing tools
    30, 39, 40, 42, 46, 47, 53, 54, 55, 58, 59, 60, 63, 64, 65, 67, 68,
    70, 71, 72, 73, 74, 75, 76, 77, 78, 81, 175, 176,
    // drawing tools: why nothing was added
    370, 371, 372,
    // edits that change nothing, refused layer names
    363, 364, 365, 366, 367, 368, 369, 373, 374, 375, 376,
    // edit tools: help lines, value dialogs, layer choice
    109, 111, 131, 132, 134, 143, 144, 149, 150, 151, 152, 154, 155, 156, 191, 192, 252, 345,
    114, 115, 124, 125, 136, 137, 138, 139, 140, 141, 142, 343,
    // manual tool path; its hints: chaining cancelled, lead dropped, contour appended, empty path;
    // the letters of the side candidates
    302, 303, 304, 305, 310, 313, 98, 112, 113, 242, 243, 269,
    // CAM dialog
    218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235,
    236, 237, 238, 330, 331,
    // NC scale and move
    260, 261, 262, 263, 264, 265, 266, 267, 268,
    // printing; export as PDF, borders refused, PDF written
    200, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 384, 398, 399,
    // options dialog
    349, 352, 353, 354, 355, 356, 357, 358,
    // layer window
    194, 335, 336, 337, 338, 339, 340, 341, 346, 347, 348,
    // text dialog
    157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 173, 174,
    177, 178, 179, 180, 181, 182, 183, 184, 185, 253,
    // text dialog: characters turned into '?', the editor's search
    359, 360, 361,
    // the workstation beyond the tool menus: menus, layer name field, help not opened,
    // number refused, untitled drawing
    385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 395, 396, 397,
};

std::set<int> defined(const NMessage& m) {
  std::set<int> out;
  for (int n = 0; n < NMessage::Count; ++n)
    if (m.text(n)) out.insert(n);
  return out;
}

class Catalog : public ::testing::TestWithParam<const char*> {};

TEST_P(Catalog, LoadsAndDefinesEveryUsedMessage) {
  TestEnv t(true);
  t.env.ini.Language = GetParam();
  ASSERT_TRUE(t.env.msg.load());
  EXPECT_TRUE(t.port.boxes.empty());
  std::set<int> have = defined(t.env.msg);
  for (int n : kUsed) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(have.count(n));
    EXPECT_FALSE(t.env.msg.str(n).empty());
  }
  EXPECT_EQ(have, kUsed);  // nothing defined that nobody shows
  // The texts are words: no underscore or tilde survives, no blank at either end.
  for (int n : have) {
    SCOPED_TRACE(n);
    std::string s = t.env.msg.str(n);
    EXPECT_EQ(s.find_first_of("_~"), std::string::npos);
    EXPECT_NE(s.front(), ' ');
    EXPECT_NE(s.back(), ' ');
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Catalog, ::testing::Values("english", "deutsch"));

TEST(Catalogs, BothLanguagesDefineTheSameNumbers) {
  TestEnv en(true), de(true);
  ASSERT_TRUE(en.env.msg.loadFile(en.home.file("english.mes")));
  ASSERT_TRUE(de.env.msg.loadFile(de.home.file("deutsch.mes")));
  EXPECT_EQ(defined(en.env.msg), defined(de.env.msg));
}

TEST(Catalogs, TextsThatAreBuiltTogether) {
  TestEnv t(true);
  ASSERT_TRUE(t.env.msg.load());
  // The layer removal question: "%s %d %s '%s'.\n%s".
  EXPECT_EQ(t.env.msg.str(346) + " 1 " + t.env.msg.str(347) + " 'holes'.\n" + t.env.msg.str(348),
            "There is 1 element on layer 'holes'.\nRemove the layer and delete this element?");
  EXPECT_EQ(t.env.msg.str(333), "Quit Millvane?\nDrawings that have not been saved are lost.");
}

}  // namespace
