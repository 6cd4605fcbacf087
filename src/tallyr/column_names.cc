#include "tallyr/column_names.h"

#include <set>
#include <utility>

namespace tallyra {

ColumnNames unique_column_names(std::vector<std::string> field_names) {
  ColumnNames result;
  // Every name a field has is taken from the start, so that a numbered name never takes the name
  // of a later field.
  std::set<std::string, std::less<>> taken(field_names.begin(), field_names.end());
  std::set<std::string, std::less<>> seen;
  result.names.reserve(field_names.size());
  for (std::string& name : field_names) {
    if (seen.insert(name).second) {
      result.names.push_back(std::move(name));
      continue;
    }
    std::string numbered;
    for (unsigned n = 2;; ++n) {
      numbered = name + "_" + std::to_string(n);
      if (!taken.contains(numbered)) break;
    }
    taken.insert(numbered);
    result.renamed.push_back(numbered);
    result.names.push_back(std::move(numbered));
  }
  return result;
}

std::string renamed_columns_note(const std::vector<std::string>& renamed) {
  std::string note = "Columns that share a name were numbered so that none is lost: ";
  for (std::size_t i = 0; i < renamed.size(); ++i) {
    if (i > 0) note += ", ";
    note += renamed[i];
  }
  note += '.';
  return note;
}

}  // namespace tallyra
