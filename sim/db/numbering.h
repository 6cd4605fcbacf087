// Document numbers: each document type has its own series, a prefix followed by a zero-padded
// number (IV-00012). The next number of each series is kept in SY_DOCNO.
#pragma once

#include <string>
#include <vector>

namespace tallyra::sim {

struct NumberSeries {
  std::string type;    // the document type's table, such as SL_IV
  std::string prefix;  // such as "IV-"
};

inline constexpr int kNumberDigits = 5;

// Every document type of the application, in catalogue order. A sales invoice's receivable
// (AR_IV) and a purchase invoice's payable (AP_PI) take the number of the invoice they come
// from; those entered directly in AR_IV and AP_PI have series of their own.
const std::vector<NumberSeries>& number_series();

// The prefix of a document type's series, "" for an unknown type.
std::string number_prefix(const std::string& type);

// The prefix followed by `number` zero-padded to kNumberDigits digits.
std::string document_number(const std::string& prefix, int number);

}  // namespace tallyra::sim
