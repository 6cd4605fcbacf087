// The demo company's entries made after its year of ordinary trading was entered: documents
// whose effects lie in the past and that tidy trading never makes. They are written last, so
// the keys and numbers of everything before them stay as they were.
#pragma once

#include "sim/db/books.h"

namespace tallyra::sim {

// Writes the parties opened later and their documents, dated between `start` and `today`:
// invoices in foreign currencies at their own rates, invoices paid off in parts over several
// quarters, a payment partly left unapplied, a cancelled payment, credit note and journal, an
// account whose ledger runs to many hundreds of lines, and last, the closing entry of the last
// year that ended after `start`.
void write_later_entries(Books& books, Day start, Day today);

}  // namespace tallyra::sim
