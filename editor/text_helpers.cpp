// Cursor-position arithmetic on field texts. Every position counts stored bytes, so a Thai
// vowel or tone mark is a position of its own.
#include <algorithm>
#include <cmath>

#include "editor/internal.h"

namespace editor {
namespace detail {
namespace {

constexpr double kIndexLimit = 1e9;

// The part of [first, first + count) (from 1) that lies inside a text of `size` bytes,
// as a 0-based offset and a length.
struct Span {
  std::size_t offset, length;
};
Span Inside(std::size_t size, long long first, long long count) {
  const long long from = std::max(first, 1LL);
  const long long to = std::min(first + count - 1, static_cast<long long>(size));
  if (to < from) return {0, 0};
  return {static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)};
}

}  // namespace

long long TextIndex(double position) {
  if (std::isnan(position)) return 0;
  return static_cast<long long>(std::nearbyint(std::clamp(position, -kIndexLimit, kIndexLimit)));
}

std::string Slice(std::string_view text, long long first, long long count) {
  const Span span = Inside(text.size(), first, count);
  return std::string(text.substr(span.offset, span.length));
}

std::string PaddedSlice(std::string_view text, long long first, long long count) {
  if (count <= 0) return {};
  std::string out(static_cast<std::size_t>(count), ' ');
  const Span span = Inside(text.size(), first, count);
  if (span.length > 0)
    out.replace(static_cast<std::size_t>(static_cast<long long>(span.offset) + 1 - first),
                span.length, text.substr(span.offset, span.length));
  return out;
}

}  // namespace detail

void BackspaceAt(std::string& text, float& p) {
  p -= 1;
  const long long at = detail::TextIndex(p);
  if (at < 1 || at > static_cast<long long>(text.size())) return;
  text.erase(static_cast<std::size_t>(at - 1), 1);
  text += ' ';
}

std::string DeleteAt(std::string_view text, float p) {
  const long long at = detail::TextIndex(p);
  const std::string result = detail::Slice(text, 1, at - 1) +
                             detail::Slice(text, std::max(at + 1, 1LL), static_cast<long long>(text.size())) +
                             ' ';
  return result.substr(0, text.size());
}

void InsertAt(char character, std::string& text, float p) {
  if (text.empty()) return;
  const long long at = std::max(detail::TextIndex(p), 1LL);
  if (at > static_cast<long long>(text.size())) return;
  text.insert(static_cast<std::size_t>(at - 1), 1, character);
  text.pop_back();
}

}  // namespace editor
