/*
 * Keeps one page of record numbers by driving a chain walker that rests just after the last filled
 * line. A page move steps the walker back or places it anew, then refills the lines from there; if
 * no record is found, walker and cursor are put back. A search uses the same moves, so the pages
 * it passes over count as changes too.
 */
#include "browse/list_page.h"

#include <algorithm>

namespace browse::detail {

ListPage::ListPage(ChainSource& source, std::int32_t keyCount, std::int32_t root, int rows)
    : walker_(source, keyCount, root), keyCount_(keyCount), rows_(rows), records_(static_cast<std::size_t>(rows), 0) {
  Fill();
}

template <typename Move>
void ListPage::Rebuild(Move move) {
  const ChainWalker walker = walker_;
  const int cursor = cursor_;
  move();
  if (!Fill()) {
    walker_ = walker;
    cursor_ = cursor;
  }
}

bool ListPage::Fill() {
  const std::int32_t first = walker_.NextNumber();
  std::vector<std::int32_t> taken;
  while (static_cast<int>(taken.size()) < rows_) {
    const std::int32_t record = walker_.Take();
    if (record == 0) break;
    taken.push_back(record);
  }
  if (taken.empty()) return false;
  first_ = first;
  filled_ = static_cast<int>(taken.size());
  records_ = std::move(taken);
  records_.resize(static_cast<std::size_t>(rows_), 0);
  cursor_ = std::min(cursor_, filled_);
  ++changes_;
  return true;
}

void ListPage::MoveBack(int n) {
  for (int i = 0; i < n; ++i) {
    if (!walker_.Back()) {
      cursor_ = 1;
      return;
    }
  }
}

void ListPage::StartAt(int line) {
  Rebuild([&] {
    MoveBack(filled_ - line + 1);
    cursor_ = 1;
  });
}

void ListPage::GoFirst(std::int32_t root) {
  Rebuild([&] {
    walker_.Restart(root);
    cursor_ = 1;
  });
}

void ListPage::GoLast() {
  Rebuild([&] {
    // With 13 keys, 5 of them in the last leaf, and 10 rows, the page starts at 13 - 5 + 1 = 9.
    // With 90 keys, 30 in the last leaf, it starts at entry 21, number 81.
    const int count = walker_.ToLastLeaf();
    if (count < rows_) {
      walker_.SetEntry(1, keyCount_ - count + 1);
    } else {
      walker_.SetEntry(count - rows_ + 1, keyCount_ - rows_ + 1);
    }
  });
}

void ListPage::Up() {
  if (cursor_ > 1) {
    --cursor_;
    return;
  }
  Rebuild([&] {
    cursor_ = rows_;
    MoveBack(filled_ + rows_ - Overlap());
  });
}

void ListPage::Down() {
  if (cursor_ < rows_) {
    if (cursor_ < filled_) ++cursor_;
    return;
  }
  if (LastIsEnd()) return;
  ContinueFromLast();
}

void ListPage::PageUp() {
  Rebuild([&] { MoveBack(filled_ + rows_ - Overlap()); });
}

void ListPage::PageDown() {
  Rebuild([&] { MoveBack(Overlap()); });
}

void ListPage::ContinueFromLast() {
  Rebuild([&] {
    MoveBack(Overlap());
    cursor_ = 1;
  });
}

bool ListPage::Search(const std::function<bool(std::int32_t record, std::int32_t number)>& matches) {
  for (int line = cursor_ + 1;; line = Overlap() + 1) {
    for (; line <= filled_; ++line) {
      if (matches(Record(line), Number(line))) {
        StartAt(line);
        return true;
      }
    }
    if (filled_ == 0) return false;
    if (LastIsEnd()) {
      StartAt(filled_);
      return false;
    }
    ContinueFromLast();
  }
}

}  // namespace browse::detail
