// The lines of the record list and the moves between pages, as state only: which record
// each line shows, its running number, and the cursor line. Drawing is the caller's.
//
// Paging overlaps by one line in both directions (the last line of a page is the first of
// the next); a list of one line moves by one record instead, since an overlap of its only
// line would never move.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "browse/list_chain.h"

namespace browse::detail {

class ListPage {
 public:
  // A page of `rows` lines (at least 1) over the chain from `root`, starting with the first
  // record and the cursor on line 1. The source must outlive the page.
  ListPage(ChainSource& source, std::int32_t keyCount, std::int32_t root, int rows);

  int Rows() const { return rows_; }
  int Filled() const { return filled_; }
  int Cursor() const { return cursor_; }
  // The record number of a line (1 .. rows), 0 for an empty line.
  std::int32_t Record(int line) const { return records_[static_cast<std::size_t>(line - 1)]; }
  // The running number of a filled line.
  std::int32_t Number(int line) const { return first_ + line - 1; }
  // Counts the times the lines changed, so a caller redraws only then.
  int Changes() const { return changes_; }
  // Whether the last filled line shows the last record of the index.
  bool LastIsEnd() const { return !walker_.HasNext(); }

  void GoFirst(std::int32_t root);  // Ctrl+Home
  void GoLast();                    // Ctrl+End
  void Up();
  void Down();
  void PageUp();
  void PageDown();

  // Looks at the records after the cursor line, page by page without showing them, until
  // `matches` (given the record number and its running number) holds: the page then starts
  // at that record with the cursor on line 1. Without a match the page starts at the last
  // record of the index. True on a match.
  bool Search(const std::function<bool(std::int32_t record, std::int32_t number)>& matches);

 private:
  // The lines from the walker's place on; a move that fills no line keeps the page as it was.
  template <typename Move>
  void Rebuild(Move move);
  bool Fill();
  // Steps back n entries; at the beginning of the index the cursor goes to line 1.
  void MoveBack(int n);
  // The page starts at the record of `line`, with the cursor on line 1.
  void StartAt(int line);
  // The page goes on from its last line (the next record for a list of one line), with the
  // cursor on line 1.
  void ContinueFromLast();
  // Lines the page keeps when it moves on or back by a page.
  int Overlap() const { return rows_ > 1 ? 1 : 0; }

  ChainWalker walker_;  // after the last filled line
  std::int32_t keyCount_;
  int rows_;
  int filled_ = 0;
  int cursor_ = 1;
  int changes_ = 0;
  std::int32_t first_ = 1;
  std::vector<std::int32_t> records_;
};

}  // namespace browse::detail
