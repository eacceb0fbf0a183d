// One open record list: its window, page and find state, from the first page to the key
// that leaves it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browse/list_layout.h"
#include "browse/list_page.h"
#include "browse/list_sources.h"
#include "editor/editor.h"

namespace browse::detail {

// The find prompt's field of the editor's table.
inline constexpr std::int16_t kFindField = 70;

class ListSession {
 public:
  // The geometry, the layout and the caller's form table must outlive the session, which
  // keeps references to them; the header is read in the constructor only. The find field
  // comes from the form table here and goes back to it when the session ends.
  ListSession(int channel, int keyLength, std::int16_t language, const indexfile::IndexHeader& header,
              const ListGeometry& geometry, const RecordLayout& layout, bool crossReference,
              editor::FieldTable& form);
  ~ListSession();
  ListSession(const ListSession&) = delete;
  ListSession& operator=(const ListSession&) = delete;

  // Handles keys until Enter (the cursor line's key, cut to the key length) or Esc (an
  // empty text). Throws ListAbandoned when a read of the index was skipped.
  std::string Run();

 private:
  void ShowPage();
  void GoFirst();
  // F7: the find prompt, then the search.
  void Find();
  void Search(std::string_view text);

  int channel_;
  int keyLength_;
  std::int16_t language_;
  std::int32_t keyCount_;
  const ListGeometry& g_;
  const RecordLayout& layout_;
  ChannelChain chain_;
  DataRecords data_;
  ListPage page_;
  std::vector<std::string> lineKeys_;
  int searchColumn_ = 1;  // among the shown fields
  std::string findText_;  // remembered, without trailing blanks
  // The caller's form table, and the list's own in which the find prompt is edited, so that
  // nothing else of the form (a grid descriptor in field 69) acts on the list: only field
  // 70 goes between them.
  editor::FieldTable& form_;
  editor::FieldTable fields_;
};

}  // namespace browse::detail
