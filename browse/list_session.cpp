#include "browse/list_session.h"

#include "browse/list_window.h"

namespace browse::detail {

ListSession::ListSession(int channel, int keyLength, std::int16_t language, const indexfile::IndexHeader& header,
                         const ListGeometry& geometry, const RecordLayout& layout, bool crossReference)
    : channel_(channel),
      keyLength_(keyLength),
      language_(language),
      keyCount_(header.keyCount),
      g_(geometry),
      layout_(layout),
      chain_(channel, keyLength),
      data_(channel, crossReference, layout),
      page_(chain_, header.keyCount, header.rootNode, geometry.rows),
      lineKeys_(static_cast<std::size_t>(geometry.rows)) {}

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
