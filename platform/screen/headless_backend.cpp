// The headless console: no terminal; the keys come from the key script.
#include "platform/screen/key_script.h"
#include "platform/screen/console_backend.h"

namespace platform::detail {
namespace {

class HeadlessBackend final : public ConsoleBackend {
 public:
  explicit HeadlessBackend(KeyScript script) : script_(std::move(script)) {}

  void Show(const std::uint8_t*, int, int, bool) override {}

  std::optional<std::string> ReadKey(double) override {
    if (next_ == script_.keys.size()) {
      if (!script_.loop || script_.keys.empty()) return std::nullopt;
      next_ = 0;
    }
    return script_.keys[next_++];
  }

  void Bell() override {}
  void Shutdown() override {}

 private:
  KeyScript script_;
  std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<ConsoleBackend> MakeHeadlessBackend(const std::string& keyScript,
                                                    std::string* error) {
  auto script = ParseKeyScript(keyScript, error);
  if (!script) return nullptr;
  return std::make_unique<HeadlessBackend>(std::move(*script));
}

}  // namespace platform::detail
