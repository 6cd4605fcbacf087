/*
 * Maps the application's numeric field type codes to one-word kinds through fixed case lists.
 * is_internal_type repeats the three codes that field_type_word calls internal, so the two must
 * change together.
 */
#include "records/field_type_word.h"

namespace tallyra {

std::string_view field_type_word(std::int32_t code) {
  switch (code) {
    case 2:
    case 3:
    case 4:
    case 25:
      return "integer";
    case 5:
      return "boolean";
    case 6:
    case 7:
    case 8:
    case 37:
      return "number";
    case 9:
    case 11:
    case 35:
    case 36:
      return "date";
    case 15:
    case 16:
    case 29:
      return "internal";
    default:
      return "text";
  }
}

bool is_internal_type(std::int32_t code) { return code == 15 || code == 16 || code == 29; }

}  // namespace tallyra
