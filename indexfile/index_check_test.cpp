// The integrity check names each rule of the index format by the label index_layout.h
// gives it, and only the rules a damage breaks.
#include <gtest/gtest.h>

#include <functional>

#include "indexfile/index_test_support.h"

namespace indexfile {
namespace {

using testing::KeyOf;
using testing::MemoryIndex;
using testing::EditHeader;

// Changes a copy of record r and writes the whole image back past the engine, so that nothing on
// the way keeps the index sound.
void EditNode(MemoryIndex& index, std::int32_t r, const std::function<void(detail::NodeView)>& edit) {
  auto node = index.NodeAt(r);
  edit(node.View());
  index.Store().Write(r, node.image);
}

// The labels of the lines check prints, in its order.
std::vector<std::string> Labels(const std::vector<std::string>& lines) {
  std::vector<std::string> labels;
  // A line without a colon is kept whole, since substr takes npos as the rest of the string.
  for (const auto& line : lines) labels.push_back(line.substr(0, line.find(':')));
  return labels;
}

// A damage is sized to break one rule and leave its neighbours whole. Setting the first key of
// leaf 6 to 35, for example, keeps that leaf ascending (35, 60) and its branch key at 60, but 35
// lies below 40, the last key of leaf 4.
TEST(IndexCheck, EachDamageIsNamedByTheRuleItBreaks) {
  // Branch node 2 holds leaves 3 (keys 10, 20) and 4 (30, 40), branch node 5 leaf 6 (50, 60);
  // key i has record number i and the next node number is 7.
  struct Case {
    const char* name;
    std::function<void(MemoryIndex&)> damage;
    std::vector<std::string> labels;
  } cases[] = {
      {"the next record number is 0",
       [](MemoryIndex& m) { EditHeader(m, [](IndexHeader& h) { h.nextRecordNumber = 0; }); },
       {"header"}},
      {"an update was left unfinished",
       [](MemoryIndex& m) { EditHeader(m, [](IndexHeader& h) { h.updateInProgress = true; }); },
       {"mark"}},
      {"a free-record node counts no numbers",
       [](MemoryIndex& m) {
         // Node 7 becomes the list head and the next node number moves past it in one edit, so
         // that the missing count is the one thing wrong.
         EditHeader(m, [](IndexHeader& h) {
           h.freeRecordListHead = 7;
           h.nextNodeNumber = 8;
         });
         // The edit changes nothing; it is the write that matters, because it puts record 7 into
         // the file.
         EditNode(m, 7, [](detail::NodeView) {});
       },
       {"counts"}},
      {"the second branch node links back to none",
       [](MemoryIndex& m) { EditNode(m, 5, [](detail::NodeView v) { v.SetPrevLink(0); }); },
       {"links"}},
      {"a leaf holds one key twice",
       [](MemoryIndex& m) { EditNode(m, 6, [](detail::NodeView v) { v.SetKey(1, KeyOf(60)); }); },
       {"invariant 1"}},
      {"a branch entry carries a key its leaf lacks",
       [](MemoryIndex& m) { EditNode(m, 5, [](detail::NodeView v) { v.SetKey(1, KeyOf(70)); }); },
       {"invariant 2"}},
      {"a leaf starts below the keys of the leaf before it",
       [](MemoryIndex& m) { EditNode(m, 6, [](detail::NodeView v) { v.SetKey(1, KeyOf(35)); }); },
       {"invariant 3"}},
      {"the key count is one short",
       [](MemoryIndex& m) { EditHeader(m, [](IndexHeader& h) { h.keyCount = 5; }); },
       {"invariant 4"}},
      {"an empty branch node ends the chain",
       [](MemoryIndex& m) {
         EditHeader(m, [](IndexHeader& h) { h.nextNodeNumber = 8; });
         // Nodes 5 and 7 are linked both ways, so the chain itself is in order and what remains is
         // a branch node without entries.
         EditNode(m, 5, [](detail::NodeView v) { v.SetNextLink(7); });
         EditNode(m, 7, [](detail::NodeView v) { v.SetPrevLink(5); });
       },
       {"invariant 5"}},
      {"a leaf is also on the free-node list",
       [](MemoryIndex& m) { EditHeader(m, [](IndexHeader& h) { h.freeNodeHead = 3; }); },
       {"invariant 6"}},
      {"two leaf entries share a record number",
       [](MemoryIndex& m) { EditNode(m, 6, [](detail::NodeView v) { v.SetPointer(2, 1); }); },
       {"invariant 7"}},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, {{2, 2}, {2}});
    // Sound before the damage, so whatever label appears below comes from the damage alone.
    ASSERT_EQ(index.Check(), std::vector<std::string>{});
    c.damage(index);
    const auto lines = index.Check();
    // The whole list is compared: an extra label fails the case just as a missing one does.
    EXPECT_EQ(Labels(lines), c.labels) << c.name << ": " << (lines.empty() ? "" : lines.front());
  }
}

}  // namespace
}  // namespace indexfile
