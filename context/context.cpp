/*
 * Keeps the context block in the environment variable ZEB, scrambled when written and plain once
 * read. ReadContextBlock unscrambles it, hands out the fields and stores the plain form, where
 * bytes 12 to 21 stand in place. The period name, the number and the bytes that WriteContextBlock
 * passes on are taken from fixed positions, so they need that plain form: read first, then write.
 */
#include "context/context.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "context/block.h"
#include "money/money.h"
#include "platform/machine/machine.h"

namespace context {
namespace {

constexpr std::string_view kVariable = "ZEB";

// ZEB when it is long enough to hold a context.
std::optional<std::string> StoredContext() {
  std::optional<std::string> zeb = platform::GetEnv(kVariable);
  if (zeb && zeb->size() < kStoredLength) zeb.reset();
  return zeb;
}

// Writes `text` over the name from `position`, at most `width` characters of it.
void Overwrite(std::string& name, std::size_t position, std::size_t width, std::string_view text) {
  text = text.substr(0, width);
  name.replace(position - 1, text.size(), text);
}

// Needs a text that reaches the span, which StoredContext ensures, since the front of an empty
// view is undefined. The unsigned step keeps bytes above 127 positive.
int ByteValue(std::string_view zeb, Span span) {
  return static_cast<unsigned char>(Bytes(zeb, span).front());
}

}  // namespace

std::string ContextPeriodName() {
  const std::optional<std::string> zeb = StoredContext();
  if (!zeb) return {};
  std::string name = "Y2500M00";
  Overwrite(name, 4, 2, std::to_string(ByteValue(*zeb, kPeriodYear)));
  // Gives two digits: 7 becomes 07, and 12 goes through 012 to 12.
  const std::string month = "0" + std::to_string(ByteValue(*zeb, kPeriodMonth));
  Overwrite(name, 7, 2, month.substr(month.size() - 2));
  return name;
}

std::int16_t ContextNumber() {
  const std::optional<std::string> zeb = platform::GetEnv(kVariable);
  if (!zeb) return 0;
  const double value = std::nearbyint(money::NumberValue(Bytes(*zeb, kNumberText)));
  // Clamped first, because converting a double outside the target's range is undefined.
  return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

void WriteContextBlock(std::string_view contextText, std::int16_t contextByte8,
                       std::int32_t programNumber, std::int16_t language, std::int16_t displayMode,
                       std::int16_t contextByte12) {
  // Seeded from the time of day, so that every write arranges the block anew.
  const auto seed = std::bit_cast<std::uint64_t>(platform::Timer());
  const std::optional<std::string> zeb = StoredContext();
  if (!zeb) return;
  const ContextFields fields{
      std::string(contextText), contextByte8, programNumber, language, displayMode, contextByte12};
  // Bytes 13 to 21 are carried over from the present ZEB, so the period and number survive the
  // write.
  const std::optional<std::string> block = PackBlock(fields, Bytes(*zeb, kPassedOn));
  if (!block) {
    platform::RaiseError(platform::kIllegalFunctionCall);
    return;
  }
  platform::SetEnv(kVariable, Scramble(*block, seed));
}

void ReadContextBlock(std::string& contextText, std::int16_t& contextByte8,
                      std::int32_t& programNumber, std::int16_t& language,
                      std::int16_t& displayMode, std::int16_t& contextByte12) {
  const std::optional<std::string> zeb = StoredContext();
  if (!zeb) return;
  const std::optional<std::string> block = Unscramble(*zeb);
  // The caller's variables stay as they were. A second read ends here too, as the plain form's
  // blanks name no arrangement.
  if (!block) return;
  const ContextFields fields = UnpackBlock(*block);
  contextText = fields.contextText;
  contextByte8 = fields.contextByte8;
  programNumber = fields.programNumber;
  language = fields.language;
  displayMode = fields.displayMode;
  contextByte12 = fields.contextByte12;
  platform::SetEnv(kVariable, PlainForm(*block));
}

}  // namespace context
