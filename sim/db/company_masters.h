// The master data of a company: profile, chart of accounts, parties, items and code tables,
// as plain records from which the master tables are written.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/db/params.h"

namespace tallyra::sim {

using Cents = std::int64_t;

struct AccountDef {
  std::string code;
  std::string description;
  std::string type;     // ACCTYPE
  std::string parent;   // code of the parent account, "" for a group account
  std::string special;  // SPECIALACCTYPE, "" for none
};

struct AddressDef {
  std::vector<std::string> lines;  // ADDRESS1 to ADDRESS4
  std::string postcode;
  std::string city;
  std::string state;
  std::string attention;
  std::string phone;
  std::string email;
};

struct PartyDef {
  std::string code;
  std::string name;
  std::string area;
  std::string agent;
  std::string terms;
  Cents credit_limit = 0;
  bool active = true;
  std::string brn;
  std::string tin;
  AddressDef billing;
  std::vector<AddressDef> deliveries;
  // How the party trades in the simulated books.
  std::string payment_method;  // PMMETHOD code the party pays (or is paid) by
  int pay_delay = 0;           // days after the due date when invoices get paid
  int weight = 1;              // share of the sales invoices
  int trading_days = -1;       // days from the start during which it trades; -1 for always
  // The party's own currency ("" for the company's) and its rate to the company's currency in
  // ten-thousandths (4.2150 is 42150).
  std::string currency{};
  std::int64_t rate = 10000;
  // Opened after the year's trading was entered: its master rows come after every document's.
  bool opened_later = false;
};

struct ItemDef {
  std::string code;
  std::string description;
  std::string group;
  std::string type;  // "STOCK" or "SERVICE"
  std::string uom;
  bool stock_control = true;
  bool active = true;
  Cents cost = 0;
  Cents price = 0;
  std::string tax;       // sales tax code, "" when exempt
  std::string supplier;  // supplier code, "" for items that are not bought
  std::int64_t opening_qty = 0;
};

struct TaxDef {
  std::string code;
  std::string description;
  std::string type;
  int rate = 0;  // percent
  std::string account;
};

struct CodeDef {
  std::string code;
  std::string description;
  int days = 0;         // TERMS: TERMDAYS
  std::string journal;  // PMMETHOD: JOURNAL
};

struct CurrencyDef {
  std::string code;
  std::string description;
  std::string symbol;
  std::int64_t rate = 10000;  // to the company's currency, in ten-thousandths
};

struct CompanyMasters {
  std::vector<std::pair<std::string, std::string>> profile;  // SY_PROFILE text columns
  Day myinvois_start;
  std::string currency{};
  std::vector<CurrencyDef> foreign_currencies;
  std::vector<AccountDef> accounts;
  // Accounts opened after every document was written: their keys come after all others.
  std::vector<AccountDef> later_accounts;
  std::vector<PartyDef> customers;
  std::vector<PartyDef> suppliers;
  std::vector<ItemDef> items;
  std::vector<TaxDef> taxes;
  std::vector<CodeDef> terms;
  std::vector<CodeDef> agents;
  std::vector<CodeDef> areas;
  std::vector<CodeDef> projects;
  std::vector<CodeDef> payment_methods;
  std::vector<CodeDef> journals;
  std::vector<CodeDef> stock_groups;
  std::vector<CodeDef> locations;

  const PartyDef* customer(const std::string& code) const;
  const PartyDef* supplier(const std::string& code) const;
  const ItemDef* item(const std::string& code) const;
  const TaxDef* tax(const std::string& code) const;
  int term_days(const std::string& code) const;
  std::string account_description(const std::string& code) const;
};

// The demo company: a small Malaysian wholesaler of groceries and household goods.
const CompanyMasters& demo_masters();

}  // namespace tallyra::sim
