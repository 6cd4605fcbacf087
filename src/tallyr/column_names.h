// The column names of a SELECT's result, one per field and never repeated, so that every field's
// value has a key of its own in a row object.
#pragma once

#include <string>
#include <vector>

namespace tallyra {

struct ColumnNames {
  std::vector<std::string> names;    // one per field, in field order, no two alike
  std::vector<std::string> renamed;  // the names given to repeats, in field order
};

// The first field of a name keeps it; each later field of that name becomes NAME_2, NAME_3 and so
// on in field order, skipping a number whose name another field already has (SELECT A, A, A_2
// gives A, A_3, A_2).
ColumnNames unique_column_names(std::vector<std::string> field_names);

// The note of a result whose repeated column names were numbered, naming the new names:
// "Columns that share a name were numbered so that none is lost: DESCRIPTION_2."
std::string renamed_columns_note(const std::vector<std::string>& renamed);

}  // namespace tallyra
