// The SQL types the schema uses, by meaning.
#pragma once

#include <string>

namespace tallyra::sim::sql_type {

// Keys are always present; `kLink` below is nullable because a row may point to no other row.
inline const std::string kKey = "INTEGER NOT NULL";
inline const std::string kLink = "INTEGER";  // a key of another row, or null
inline const std::string kCode = "VARCHAR(20)";
inline const std::string kCodeRequired = "VARCHAR(20) NOT NULL";
inline const std::string kDocNo = "VARCHAR(30)";
inline const std::string kName = "VARCHAR(100)";
inline const std::string kAddress = "VARCHAR(60)";
inline const std::string kDescription = "VARCHAR(200)";
inline const std::string kShort = "VARCHAR(10)";
inline const std::string kDocType = "VARCHAR(2)";
inline const std::string kPhone = "VARCHAR(30)";
inline const std::string kEmail = "VARCHAR(200)";
// Two decimal places hold whole cents; the default lets inserts omit money columns.
inline const std::string kMoney = "NUMERIC(18,2) DEFAULT 0 NOT NULL";
inline const std::string kQuantity = "NUMERIC(18,4) DEFAULT 0 NOT NULL";
// Prices keep four decimals, more than money, so unit prices can carry fractions of a cent.
inline const std::string kPrice = "NUMERIC(18,4) DEFAULT 0 NOT NULL";
// A rate defaults to 1, so a row that does not set it is in the company's own currency.
inline const std::string kRate = "NUMERIC(18,8) DEFAULT 1 NOT NULL";
inline const std::string kFlag = "BOOLEAN DEFAULT FALSE NOT NULL";
inline const std::string kFlagOn = "BOOLEAN DEFAULT TRUE NOT NULL";
inline const std::string kDate = "DATE";
inline const std::string kDateRequired = "DATE NOT NULL";
inline const std::string kStamp = "TIMESTAMP";
// The text and binary BLOB sub-types are what `column_kind` tells apart when reading.
inline const std::string kMemo = "BLOB SUB_TYPE TEXT";
inline const std::string kBinary = "BLOB SUB_TYPE BINARY";
inline const std::string kSequence = "INTEGER DEFAULT 0 NOT NULL";

}  // namespace tallyra::sim::sql_type
