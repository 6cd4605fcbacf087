// Fuzz target: tool arguments through the parameter reader. The bytes are parsed as JSON (other
// bytes are skipped) and read into real parameter types and into one record that uses every kind
// of member. A value that was read is written back as JSON and read again: it must come back
// the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "params/params.h"
#include "tools/aging.h"
#include "tools/read_params.h"
#include "tools/sales_summary.h"
#include "tools/search_params.h"
#include "tools/statement.h"

namespace tallyra {
namespace {

enum class Shade { kLight, kDark };

inline auto declare(params::Type<Shade>) {
  return params::enumeration<Shade>("Shade", {{Shade::kLight, "light"}, {Shade::kDark, "dark"}});
}

struct Inner {
  std::string name;
  std::optional<Shade> shade;
};

inline auto declare(params::Type<Inner>) {
  return params::record<Inner>("Inner", params::required("name", &Inner::name),
                               params::optional("shade", &Inner::shade));
}

// Every member kind the reader knows, nested.
struct EveryKind {
  std::int64_t whole = -1;
  double number = 0.5;
  bool flag = false;
  std::uint64_t count = 10;
  Json extra = Json::object();
  std::vector<Inner> items;
  std::optional<std::vector<std::uint64_t>> numbers;
  Shade shade = Shade::kLight;
  std::optional<Inner> inner;
};

inline auto declare(params::Type<EveryKind>) {
  using P = EveryKind;
  return params::record<P>(
      "EveryKind", params::required("whole", &P::whole), params::with_default("number", &P::number),
      params::with_default("flag", &P::flag), params::with_default("count", &P::count),
      params::with_default("extra", &P::extra), params::optional("items", &P::items),
      params::optional("numbers", &P::numbers), params::with_default("shade", &P::shade),
      params::optional("inner", &P::inner));
}

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// The refusal reaches the client inside a JSON answer, which holds UTF-8 only.
bool is_json_text(const std::string& text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (...) {
    return false;
  }
}

template <typename T>
void read_twice(const Json& arguments) {
  Result<T> first = params::read<T>(arguments);
  if (!first) {
    require(!first.error().text().empty(), "a refusal without a message");
    require(is_json_text(first.error().text()), "a refusal that JSON cannot carry");
    return;
  }
  const Json written = params::kinds::to_json(*first);
  Result<T> second = params::read<T>(written);
  require(second.ok(), "a value that was read is refused when written back");
  require(params::kinds::to_json(*second) == written, "a value changes when written back");
}

}  // namespace
}  // namespace tallyra

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tallyra;
  const Json arguments = Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (arguments.is_discarded()) return 0;
  read_twice<RunQueryParams>(arguments);
  read_twice<SearchParams>(arguments);
  read_twice<AgingParams>(arguments);
  read_twice<SalesSummaryParams>(arguments);
  read_twice<StatementParams>(arguments);
  read_twice<EveryKind>(arguments);
  return 0;
}
