// Taking and giving back index records and data record numbers. Emptied nodes are reused
// through the free-node list; released record numbers are reused newest first.
#include <limits>
#include <string>

#include "indexfile/index_engine.h"

namespace indexfile::detail {
namespace {

// A link of 0 ends a list and is valid; other values must pass the session's check before a list
// head takes them.
void CheckLink(Session& s, std::int32_t link, const char* what) {
  if (link != 0) s.CheckNodeNumber(link, what);
}

}  // namespace

// Takes the head of the free-node list, or a new number when the list is empty. The next link is
// checked before it becomes the head, so a damaged link is not left there for a later call to
// follow.
std::int32_t AllocateNode(Session& s) {
  IndexHeader& h = s.header;
  if (h.freeNodeHead > 0) {
    const std::int32_t number = h.freeNodeHead;
    const std::int32_t next = s.Read(number, NodeKind::Free).view.NextLink();
    CheckLink(s, next, "the free-node list's next node");
    h.freeNodeHead = next;
    return number;
  }
  return s.TakeNextNodeNumber();
}

std::int32_t AllocateRecordNumber(Session& s) {
  IndexHeader& h = s.header;
  if (h.freeRecordListHead > 0) {
    Node& node = s.Read(h.freeRecordListHead, NodeKind::FreeRecord);
    NodeView& v = node.view;
    int n = v.Count();
    if (n < 1) Session::Damaged("free-record node " + std::to_string(node.number) + " is empty");
    // Whatever was released comes back, also a number a caller stored with code 5.
    const std::int32_t number = v.Released(n);
    --n;
    // The last number is taken, so the node itself moves to the free-node list: the older node
    // becomes the record list's head, and the emptied one links to the former free head.
    if (n <= 0) {
      const std::int32_t older = v.PrevLink();
      CheckLink(s, older, "the free-record list's older node");
      h.freeRecordListHead = older;
      Session::Free(node);
      v.SetCount(0);
      v.SetNextLink(h.freeNodeHead);
      h.freeNodeHead = node.number;
    } else {
      v.SetCount(n);
    }
    s.Write(node);
    return number;
  }
  // Tested before the increment, which would overflow a signed 32-bit value; the maximum itself is
  // not handed out.
  if (h.nextRecordNumber == std::numeric_limits<std::int32_t>::max()) {
    Session::Damaged("the next record number has reached its limit");
  }
  return h.nextRecordNumber++;
}

// Pushes the number on the head node, which AllocateRecordNumber pops from the end: after
// releasing 7 and then 9, 9 comes back first. A full head stays as it is, and a new node linked
// back to it takes the number as entry 1.
void ReleaseRecordNumber(Session& s, std::int32_t recordNumber) {
  IndexHeader& h = s.header;
  Node* head = nullptr;
  int count = 0;
  if (h.freeRecordListHead == 0) {
    const std::int32_t number = AllocateNode(s);
    head = &s.Fresh(number, NodeKind::FreeRecord);
    h.freeRecordListHead = number;
  } else {
    head = &s.Read(h.freeRecordListHead, NodeKind::FreeRecord);
    count = head->view.Count();
  }
  if (count < FreeRecordCapacity) {
    ++count;
  } else {
    const std::int32_t number = AllocateNode(s);
    Node& fresh = s.Fresh(number, NodeKind::FreeRecord);
    fresh.view.SetPrevLink(h.freeRecordListHead);
    h.freeRecordListHead = number;
    head = &fresh;
    count = 1;
  }
  head->view.SetCount(count);
  head->view.SetReleased(count, recordNumber);
  s.Write(*head);
}

}  // namespace indexfile::detail
