// The item-list commands through the whole engine.
#include <gtest/gtest.h>

#include "tests/strings/command_cases.h"

namespace qrn::testing {
namespace {

// The count is the number of separate delimiters plus one, so "a," has 2 items and ",," has 3. An
// empty list or an empty delimiter gives 0 instead. "aaa" split by "aa" matches once and leaves
// "a", hence 2. Presets such as n = 5 prove that the 0 is really written.
TEST(ItemCommands, CountAndLocate) {
  // ITEMLOCATE searches for plain text, not for a whole item, and returns the number of the item
  // where the match begins: "reen" lies in item 2, and "n,b" starts in green, so it is 2 as well
  // although it crosses a comma. No match, or any empty argument, gives 0.
  const CommandCase cases[] = {
      {"ITEMCOUNT(\"a,b,c\", \",\", n)", {{"n", "3"}}},
      {"ITEMCOUNT(\"abc\", \",\", n)", {{"n", "1"}}},
      {"n = 5 ITEMCOUNT(\"\", \",\", n)", {{"n", "0"}}},
      {"ITEMCOUNT(\"a,\", \",\", n)", {{"n", "2"}}},
      {"ITEMCOUNT(\",,\", \",\", n)", {{"n", "3"}}},
      {"n = 5 ITEMCOUNT(\"a,b\", \"\", n)", {{"n", "0"}}},
      // A longer delimiter is one separator: each occurrence covers all of it.
      {"ITEMCOUNT(\"a::b::c\", \"::\", n)", {{"n", "3"}}},
      {"ITEMCOUNT(\"aaa\", \"aa\", n)", {{"n", "2"}}},
      {"ITEMLOCATE(\"red,green,blue\", \",\", \"blue\", i)", {{"i", "3"}}},
      {"ITEMLOCATE(\"red,green,blue\", \",\", \"reen\", i)", {{"i", "2"}}},
      {"ITEMLOCATE(\"red,green,blue\", \",\", \"red\", i)", {{"i", "1"}}},
      {"ITEMLOCATE(\"red,green,blue\", \",\", \"n,b\", i)", {{"i", "2"}}},
      {"i = 5 ITEMLOCATE(\"red,green,blue\", \",\", \"pink\", i)", {{"i", "0"}}},
      {"i = 5 ITEMLOCATE(\"\", \",\", \"a\", i)", {{"i", "0"}}},
      {"i = 5 ITEMLOCATE(\"a,b\", \"\", \"b\", i)", {{"i", "0"}}},
      {"i = 5 ITEMLOCATE(\"a,b\", \",\", \"\", i)", {{"i", "0"}}},
      {"ITEMLOCATE(\"a::b::c\", \"::\", \"c\", i)", {{"i", "3"}}},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

// An empty item is a success with an empty result, as for item 2 of "a,,c". On failure ok is 0 and
// the destination keeps its old text, which the "x" presets show. A list without the delimiter
// fails even for item 1, though ITEMCOUNT reports one item for it.
TEST(ItemCommands, Extract) {
  // The row with l$ as both list and destination needs the item to be taken before the old text is
  // lost.
  const CommandCase cases[] = {
      {"ITEMEXTRACT(\"a,b,c\", \",\", 1, s$, ok)", {{"s$", "a"}, {"ok", "1"}}},
      {"ITEMEXTRACT(\"a,b,c\", \",\", 2, s$, ok)", {{"s$", "b"}, {"ok", "1"}}},
      {"ITEMEXTRACT(\"a,b,c\", \",\", 3, s$, ok)", {{"s$", "c"}, {"ok", "1"}}},
      {"ITEMEXTRACT(\"a,,c\", \",\", 2, s$, ok)", {{"s$", ""}, {"ok", "1"}}},
      {"ITEMEXTRACT(\"a,\", \",\", 2, s$, ok)", {{"s$", ""}, {"ok", "1"}}},
      {"s$ = \"x\" ITEMEXTRACT(\"a,b,c\", \",\", 4, s$, ok)", {{"s$", "x"}, {"ok", "0"}}},
      {"s$ = \"x\" ITEMEXTRACT(\"a,b,c\", \",\", 0, s$, ok)", {{"s$", "x"}, {"ok", "0"}}},
      {"s$ = \"x\" ITEMEXTRACT(\"abc\", \",\", 1, s$, ok)", {{"s$", "x"}, {"ok", "0"}}},
      {"s$ = \"x\" ITEMEXTRACT(\"\", \",\", 1, s$, ok)", {{"s$", "x"}, {"ok", "0"}}},
      {"s$ = \"x\" ITEMEXTRACT(\"a,b\", \"\", 1, s$, ok)", {{"s$", "x"}, {"ok", "0"}}},
      {"l$ = \"a,b\" ITEMEXTRACT(l$, \",\", 2, l$, ok)", {{"l$", "b"}, {"ok", "1"}}},
      {"ITEMEXTRACT(\"a::b::c\", \"::\", 2, s$, ok)", {{"s$", "b"}, {"ok", "1"}}},
      {"ITEMEXTRACT(\"a::b::c\", \"::\", 3, s$, ok)", {{"s$", "c"}, {"ok", "1"}}},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

// ITEMINSERT on three items takes positions up to 4, which appends; 5 fails and changes nothing. A
// position below the range, here -3, inserts at the front. Inserting l$ into itself uses its old
// value: "a,b" at position 2 becomes "a," + "a,b" + ",b".
TEST(ItemCommands, InsertAndRemove) {
  // ITEMREMOVE takes one delimiter away with the item, the one before it when the item is last.
  // Unlike ITEMINSERT it refuses positions below 1. Once "a,b" has shrunk to "b" no delimiter is
  // left, so a second removal fails and the last item stays.
  const CommandCase cases[] = {
      {"l$ = \"a,b,c\" ITEMINSERT(l$, \",\", 1, \"x\", ok)", {{"l$", "x,a,b,c"}, {"ok", "1"}}},
      {"l$ = \"a,b,c\" ITEMINSERT(l$, \",\", -3, \"x\", ok)", {{"l$", "x,a,b,c"}, {"ok", "1"}}},
      {"l$ = \"a,b,c\" ITEMINSERT(l$, \",\", 2, \"x\", ok)", {{"l$", "a,x,b,c"}, {"ok", "1"}}},
      {"l$ = \"a,b,c\" ITEMINSERT(l$, \",\", 3, \"x\", ok)", {{"l$", "a,b,x,c"}, {"ok", "1"}}},
      {"l$ = \"a,b,c\" ITEMINSERT(l$, \",\", 4, \"x\", ok)", {{"l$", "a,b,c,x"}, {"ok", "1"}}},
      {"l$ = \"a,b,c\" ITEMINSERT(l$, \",\", 5, \"x\", ok)", {{"l$", "a,b,c"}, {"ok", "0"}}},
      {"l$ = \"abc\" ITEMINSERT(l$, \",\", 1, \"x\", ok)", {{"l$", "abc"}, {"ok", "0"}}},
      {"l$ = \"a,b\" ITEMINSERT(l$, \"\", 1, \"x\", ok)", {{"l$", "a,b"}, {"ok", "0"}}},
      {"l$ = \"a,b\" ITEMINSERT(l$, \",\", 2, l$, ok)", {{"l$", "a,a,b,b"}, {"ok", "1"}}},
      {"l$ = \"a::b\" ITEMINSERT(l$, \"::\", 2, \"x\", ok)", {{"l$", "a::x::b"}, {"ok", "1"}}},
      {"l$ = \"a::b\" ITEMINSERT(l$, \"::\", 3, \"x\", ok)", {{"l$", "a::b::x"}, {"ok", "1"}}},
      {"l$ = \"a,b,c\" ITEMREMOVE(l$, \",\", 1, ok)", {{"l$", "b,c"}, {"ok", "1"}}},
      {"l$ = \"a,b,c\" ITEMREMOVE(l$, \",\", 2, ok)", {{"l$", "a,c"}, {"ok", "1"}}},
      {"l$ = \"a,b,c\" ITEMREMOVE(l$, \",\", 3, ok)", {{"l$", "a,b"}, {"ok", "1"}}},
      {"l$ = \"a,b,c\" ITEMREMOVE(l$, \",\", 4, ok)", {{"l$", "a,b,c"}, {"ok", "0"}}},
      {"l$ = \"a,b,c\" ITEMREMOVE(l$, \",\", 0, ok)", {{"l$", "a,b,c"}, {"ok", "0"}}},
      {"l$ = \",\" ITEMREMOVE(l$, \",\", 2, ok)", {{"l$", ""}, {"ok", "1"}}},
      {"l$ = \"a,b\" ITEMREMOVE(l$, \",\", 1, ok) ITEMREMOVE(l$, \",\", 1, ok2)",
       {{"l$", "b"}, {"ok", "1"}, {"ok2", "0"}}},
      {"l$ = \"a,b\" ITEMREMOVE(l$, \"\", 1, ok)", {{"l$", "a,b"}, {"ok", "0"}}},
      {"l$ = \"a::b::c\" ITEMREMOVE(l$, \"::\", 2, ok)", {{"l$", "a::c"}, {"ok", "1"}}},
      {"l$ = \"a::b::c\" ITEMREMOVE(l$, \"::\", 3, ok)", {{"l$", "a::b"}, {"ok", "1"}}},
  };
  for (const CommandCase& c : cases) checkCommandCase(c);
}

// The setup lines run while memory is still available; failure starts with the handler.
TEST(ItemCommands, ResizeFailuresStopWithNotEnoughMemory) {
  checkOutOfMemory({}, "ITEMEXTRACT(\"a,b\", \",\", 2, s$, ok)", 44);
  checkOutOfMemory({"l$ = \"a,b\""}, "ITEMINSERT(l$, \",\", 2, \"x\", ok)", 44);
  // The result "a" is shorter than the list, yet the resize can still fail and must be reported.
  checkOutOfMemory({"l$ = \"a,b\""}, "ITEMREMOVE(l$, \",\", 2, ok)", 44);
}

}  // namespace
}  // namespace qrn::testing
