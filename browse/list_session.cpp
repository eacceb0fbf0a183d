#include "browse/list_session.h"

#include "browse/list_window.h"

namespace browse::detail {
namespace {

bool Holds(const editor::FieldTable& table, std::size_t field) {
  return field < table.FieldRow.size() && field < table.FieldCol.size() && field < table.FieldLen.size() &&
         field < table.FieldText.size() && field < table.FieldType.size();
}

// The find field of one table into the other, when both hold it.
void CopyFindField(const editor::FieldTable& from, editor::FieldTable& to) {
  constexpr auto n = static_cast<std::size_t>(kFindField);
  if (!Holds(from, n) || !Holds(to, n)) return;
  to.FieldRow[n] = from.FieldRow[n];
  to.FieldCol[n] = from.FieldCol[n];
  to.FieldLen[n] = from.FieldLen[n];
  to.FieldText[n] = from.FieldText[n];
  to.FieldType[n] = from.FieldType[n];
}

}  // namespace

ListSession::ListSession(int channel, int keyLength, std::int16_t language, const indexfile::IndexHeader& header,
                         const ListGeometry& geometry, const RecordLayout& layout, bool crossReference,
                         editor::FieldTable& form)
    : channel_(channel),
      keyLength_(keyLength),
      language_(language),
      keyCount_(header.keyCount),
      g_(geometry),
      layout_(layout),
      chain_(channel, keyLength),
      data_(channel, crossReference, layout),
      page_(chain_, header.keyCount, header.rootNode, geometry.rows),
      lineKeys_(static_cast<std::size_t>(geometry.rows)),
      form_(form) {
  CopyFindField(form_, fields_);
}

ListSession::~ListSession() { CopyFindField(fields_, form_); }

// Every filled line reads its data record again and keeps its first field as its key; an
// empty line's key is blanks as wide as that field.
void ListSession::ShowPage() {
  for (int line = 1; line <= page_.Rows(); ++line) {
    std::string& key = lineKeys_[static_cast<std::size_t>(line - 1)];
    const std::int32_t record = page_.Record(line);
    if (record == 0) {
      key.assign(layout_.Fields()[0].width, ' ');
      BlankLine(g_, line);
      continue;
    }
    const std::string data = data_.Read(record);
    key = layout_.Field(data, 0);
    DrawLine(g_, line, page_.Number(line), data, layout_);
  }
}

void ListSession::GoFirst() {
  indexfile::IndexHeader header;
  if (!indexfile::ReadChainHeader(channel_, keyLength_, header)) throw ListAbandoned{};
  page_.GoFirst(header.rootNode);
}

}  // namespace browse::detail
