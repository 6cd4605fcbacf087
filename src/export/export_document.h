// Everything the printed copy of one record needs, read from Tallyra on the COM worker thread and
// then handed, without any COM object in it, to the page and the printing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace tallyra {

struct ExportDocument {
  Json profile = Json::object();  // the SY_PROFILE row: one key per PROFILE_FIELDS name
  Json header = Json::object();   // MainDataSet's first row, with the party and payment filled in
  std::vector<Json> lines;        // the rows of cdsDocDetail
  std::vector<Json> knock_offs;   // the rows of cdsKnockOff whose KNOCKOFF is true
  std::string title;              // the printed title, never empty
};

}  // namespace tallyra
