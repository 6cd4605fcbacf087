/*
 * Holds the fixed table of document types and their prefixes, and builds document numbers from a
 * prefix and a counter.
 */
#include "sim/db/numbering.h"

#include <cstdio>

namespace tallyra::sim {

const std::vector<NumberSeries>& number_series() {
  static const std::vector<NumberSeries> series = {
      {"SL_QT", "QT-"},  {"SL_SO", "SO-"},  {"SL_DO", "DO-"}, {"SL_IV", "IV-"}, {"SL_CS", "CS-"},
      {"SL_DN", "SDN-"}, {"SL_CN", "SCN-"}, {"SL_CC", "CC-"}, {"SL_ED", "ED-"}, {"PH_PQ", "PQ-"},
      {"PH_PO", "PO-"},  {"PH_GR", "GR-"},  {"PH_PI", "PI-"}, {"PH_CP", "CP-"}, {"PH_SD", "PDN-"},
      {"PH_SC", "PCN-"}, {"PH_EG", "EG-"},  {"AR_IV", "AI-"}, {"AR_DN", "DN-"}, {"AR_CN", "CN-"},
      {"AR_PM", "PM-"},  {"AR_CF", "CF-"},  {"AR_DP", "DP-"}, {"AR_CT", "CT-"}, {"AP_PI", "AP-"},
      {"AP_SD", "SD-"},  {"AP_SC", "SC-"},  {"AP_SP", "SP-"}, {"AP_SF", "SF-"}, {"AP_ST", "ST-"},
      {"AP_SI", "SI-"},  {"GL_JE", "JE-"},  {"GL_PV", "PV-"}, {"GL_OR", "OR-"}, {"GL_CB", "CB-"},
      {"ST_AJ", "AJ-"},  {"ST_IS", "IS-"},  {"ST_RC", "RC-"}, {"ST_XF", "XF-"}, {"ST_AS", "AS-"},
      {"ST_DS", "DS-"},
  };
  return series;
}

std::string number_prefix(const std::string& type) {
  for (const NumberSeries& series : number_series()) {
    // This is a linear search in table order, so the first entry with a matching type wins.
    if (series.type == type) return series.prefix;
  }
  return "";
}

std::string document_number(const std::string& prefix, int number) {
  char digits[32];
  // The width comes from kNumberDigits, so "IV-" with 12 gives "IV-00012". A wider number is not
  // cut: 123456 gives "IV-123456".
  std::snprintf(digits, sizeof digits, "%0*d", kNumberDigits, number);
  return prefix + digits;
}

}  // namespace tallyra::sim
