// The demo company's master data. Fictitious throughout: names, numbers and addresses.
#include <algorithm>

#include "sim/db/calendar.h"
#include "sim/db/company_masters.h"
#include "sim/db/posting_rules.h"

namespace tallyra::sim {
namespace {

// The chart lists code, description, type, parent and one more code. Group accounts have an empty
// parent, and closing_entry in demo_later_entries.cc skips them. Every other account's parent is
// the group whose code wraps its type in underscores, as 150-000 of type RE sits under _RE_.
std::vector<AccountDef> chart_of_accounts() {
  // Accounts typed SL, SA, OI, CO, EP, EO or TX, here 500-000 to 950-000, are the ones the
  // year-end closing entry clears into 150-000.
  return {
      // Group accounts, one per account type: the parents of the accounts below.
      {"_FA_", "Fixed Assets", "FA", "", ""},
      {"_IV_", "Investments", "IV", "", ""},
      {"_OA_", "Other Assets", "OA", "", ""},
      {"_CA_", "Current Assets", "CA", "", ""},
      {"_CL_", "Current Liabilities", "CL", "", ""},
      {"_LT_", "Long Term Liabilities", "LT", "", ""},
      {"_OL_", "Other Liabilities", "OL", "", ""},
      {"_CP_", "Capital", "CP", "", ""},
      {"_RE_", "Retained Earnings", "RE", "", ""},
      {"_RV_", "Reserves", "RV", "", ""},
      {"_AP_", "Appropriation", "AP", "", ""},
      {"_SL_", "Sales", "SL", "", ""},
      {"_SA_", "Sales Adjustments", "SA", "", ""},
      {"_CO_", "Cost of Sales", "CO", "", ""},
      {"_OI_", "Other Income", "OI", "", ""},
      {"_EP_", "Expenses", "EP", "", ""},
      {"_EO_", "Extraordinary Items", "EO", "", ""},
      {"_TX_", "Taxation", "TX", "", ""},
      {"100-000", "Paid-up Capital", "CP", "_CP_", ""},
      {"150-000", "Retained Earnings", "RE", "_RE_", ""},
      {"160-000", "Asset Revaluation Reserve", "RV", "_RV_", ""},
      {"170-000", "Dividend Paid", "AP", "_AP_", ""},
      {"200-000", "Office Equipment", "FA", "_FA_", ""},
      {"200-005", "Accumulated Depreciation - Office Equipment", "FA", "_FA_", ""},
      {"201-000", "Motor Vehicles", "FA", "_FA_", ""},
      {"201-005", "Accumulated Depreciation - Motor Vehicles", "FA", "_FA_", ""},
      {"210-000", "Investment in Unit Trust", "IV", "_IV_", ""},
      {"220-000", "Rental Deposits Paid", "OA", "_OA_", ""},
      {"300-000", "Trade Debtors", "CA", "_CA_", "AR"},
      {"310-000", "Cash in Hand", "CA", "_CA_", "CH"},
      {"310-001", "Maybank Current Account", "CA", "_CA_", "BA"},
      {"310-002", "Public Bank Current Account", "CA", "_CA_", "BA"},
      {"330-000", "Stock on Hand", "CA", "_CA_", "SK"},
      {"340-000", "Prepayments", "CA", "_CA_", ""},
      {"400-000", "Trade Creditors", "CL", "_CL_", "AP"},
      {"410-000", "Accruals", "CL", "_CL_", ""},
      {"420-000", "SST Payable", "CL", "_CL_", "TX"},
      {"430-000", "Amount Due to Director", "CL", "_CL_", ""},
      {"450-000", "Hire Purchase Payable", "LT", "_LT_", ""},
      {"460-000", "Deferred Tax Liabilities", "OL", "_OL_", ""},
      {"500-000", "Sales - Trading Goods", "SL", "_SL_", ""},
      {"501-000", "Sales - Services", "SL", "_SL_", ""},
      {"510-000", "Sales Returns", "SA", "_SA_", ""},
      {"511-000", "Discount Allowed", "SA", "_SA_", ""},
      {"600-000", "Purchases", "CO", "_CO_", ""},
      {"610-000", "Carriage Inwards", "CO", "_CO_", ""},
      {"700-000", "Interest Received", "OI", "_OI_", ""},
      {"701-000", "Late Payment Charges", "OI", "_OI_", ""},
      {"800-000", "Salaries and Wages", "EP", "_EP_", ""},
      {"801-000", "EPF and SOCSO Contributions", "EP", "_EP_", ""},
      {"802-000", "Rental of Premises", "EP", "_EP_", ""},
      {"803-000", "Electricity and Water", "EP", "_EP_", ""},
      {"804-000", "Telephone and Internet", "EP", "_EP_", ""},
      {"805-000", "Depreciation", "EP", "_EP_", ""},
      {"806-000", "Bank Charges", "EP", "_EP_", ""},
      {"807-000", "Upkeep of Motor Vehicles", "EP", "_EP_", ""},
      {"808-000", "Packaging and Stationery", "EP", "_EP_", ""},
      {"900-000", "Stock Written Off - Flood Damage", "EO", "_EO_", ""},
      {"950-000", "Income Tax Expense", "TX", "_TX_", ""},
  };
}

// Packs an address as street lines, postcode, city, state, attention line, phone and email, moved
// into AddressDef in that order.
AddressDef address(std::vector<std::string> lines, std::string postcode, std::string city,
                   std::string state, std::string attention, std::string phone, std::string email) {
  return {std::move(lines),     std::move(postcode), std::move(city), std::move(state),
          std::move(attention), std::move(phone),    std::move(email)};
}

// Customers: the eight that the year's trading uses, then three opened later. Each entry's area,
// agent and terms codes are ones that build lists in areas, agents and terms. term_days turns a
// code such as "30 Days" into 30.
std::vector<PartyDef> customers() {
  // These codes are the ones DemoScript names, such as 300-T0001 for the quotation chain and
  // 300-D0001 for the part-paid invoice, so renaming one means changing both places.
  std::vector<PartyDef> all = {
      {"300-A0001",
       "Aneka Kedai Runcit Sdn. Bhd.",
       "KL",
       "LIM",
       "30 Days",
       2000000,
       true,
       "201801023456 (1281234-A)",
       "C21234567080",
       address({"No. 8, Jalan Tun Razak", "Kampung Baru"}, "50400", "Kuala Lumpur",
               "W.P. Kuala Lumpur", "Encik Azman", "03-2691 4411", "azman@aneka.example.my"),
       {},
       "310-001",
       0,
       3},
      {"300-B0001",
       "Borneo Mart Enterprise",
       "SBH",
       "SITI",
       "30 Days",
       1500000,
       true,
       "JM0712345-W",
       "IG20345678090",
       address({"Lot 12, Block C", "Lintas Square", "Jalan Lintas"}, "88300", "Kota Kinabalu",
               "Sabah", "Ms. Grace Liew", "088-231 566", "grace@borneomart.example.my"),
       {},
       "310-002",
       3,
       2},
      {"300-C0001",
       "Cahaya Supermarket Sdn. Bhd.",
       "SGR",
       "LIM",
       "30 Days",
       5000000,
       true,
       "200901012345 (851234-D)",
       "C10987654020",
       address({"No. 22, Jalan Meru", "Taman Meru Jaya"}, "41050", "Klang", "Selangor",
               "Mr. Tan Boon Hock", "03-3392 7788", "purchasing@cahaya.example.my"),
       {address({"Gudang 3, Lorong Perindustrian Meru 2"}, "41050", "Klang", "Selangor",
                "Store keeper", "03-3392 7790", "")},
       "310-001",
       8,
       4},
      {"300-D0001",
       "Dragon Mart 龙城百货 Sdn. Bhd.",
       "PNG",
       "RAJ",
       "30 Days",
       3000000,
       true,
       "201501034567 (1151234-H)",
       "C24567890030",
       address({"No. 3, Lebuh Chulia", "George Town"}, "10200", "Pulau Pinang", "Pulau Pinang",
               "陈小姐 (Ms. Tan)", "04-261 3388", "order@dragonmart.example.my"),
       {},
       "310-002",
       -3,
       2},
      {"300-O0001",
       "O'Brien's Bistro Sdn. Bhd.",
       "KL",
       "SITI",
       "30 Days",
       800000,
       true,
       "201901045678 (1321234-K)",
       "C25678901040",
       address({"G-12, Plaza Damansara", "Jalan Medan Setia 1", "Bukit Damansara"}, "50490",
               "Kuala Lumpur", "W.P. Kuala Lumpur", "Mr. Sean O'Brien", "03-2093 1122",
               "sean@obriens.example.my"),
       {},
       "310-001",
       10,
       1},
      {"300-P0001",
       "Pasar Mini Jaya",
       "JHR",
       "RAJ",
       "14 Days",
       600000,
       true,
       "JM0456789-T",
       "IG30456789010",
       address({"No. 5, Jalan Harmonium 3", "Taman Desa Tebrau"}, "81100", "Johor Bahru", "Johor",
               "Puan Rohani", "07-355 2211", "pasarmini.jaya@example.my"),
       {},
       "310-000",
       5,
       2},
      {"300-S0001",
       "Syarikat Maju Jaya",
       "SGR",
       "LIM",
       "30 Days",
       500000,
       false,
       "JM0345678-U",
       "IG40345678020",
       address({"No. 41, Jalan Besar"}, "43000", "Kajang", "Selangor", "Encik Hassan",
               "03-8736 4400", "majujaya@example.my"),
       {},
       "310-001",
       0,
       2,
       120},
      {"300-T0001",
       "Taman Segar Hypermart Sdn. Bhd.",
       "SGR",
       "SITI",
       "60 Days",
       8000000,
       true,
       "201001056789 (901234-P)",
       "C11234567050",
       address({"Lot PT 5123, Jalan Kenari", "Bandar Puchong Jaya"}, "47100", "Puchong", "Selangor",
               "Procurement Dept.", "03-8076 5500", "ap@tamansegar.example.my"),
       {},
       "310-001",
       2,
       4},
  };
  // Opened after the year's trading was entered, with documents of their own: one trading in
  // ringgit whose invoices were paid off in parts over several quarters, and two abroad, billed
  // in their own currencies.
  std::vector<PartyDef> later = {
      {"300-H0001",
       "Harbourfront Provisions Pte. Ltd.",
       "----",
       "----",
       "30 Days",
       0,
       true,
       "201912345K",
       "",
       address({"80 Pasir Panjang Road", "#04-12 Mapletree Business City"}, "117372", "Singapore",
               "Singapore", "Ms. Chloe Ng", "+65 6271 3300", "payables@harbourfront.example.sg"),
       {},
       "310-001",
       0,
       1,
       0,
       "SGD",
       34125,
       true},
      {"300-K0001",
       "Kedai Serbaneka Kenanga",
       "KL",
       "LIM",
       "30 Days",
       2500000,
       true,
       "JM0789012-A",
       "IG50789012030",
       address({"No. 14, Jalan Kenanga", "Pudu"}, "55200", "Kuala Lumpur", "W.P. Kuala Lumpur",
               "Puan Kenanga", "03-2145 8800", "kenanga.serbaneka@example.my"),
       {},
       "310-001",
       0,
       1,
       0,
       "",
       10000,
       true},
      {"300-W0001",
       "Westbay Fine Foods LLC",
       "----",
       "----",
       "60 Days",
       0,
       true,
       "",
       "",
       address({"1450 Harbor Boulevard", "Suite 300"}, "94607", "Oakland", "California",
               "Accounts Payable", "+1 510 555 0142", "ap@westbay.example.com"),
       {},
       "310-001",
       0,
       1,
       0,
       "USD",
       44375,
       true},
  };
  // The later three are appended after the original eight, eleven in all, so the originals keep
  // their places at the front of the list.
  all.insert(all.end(), later.begin(), later.end());
  return all;
}

// Suppliers, in one list: five earlier ones, four of which DemoScript writes documents for, then
// 400-S0001, the supplier that straits() in demo_later_entries.cc bills in SGD.
std::vector<PartyDef> suppliers() {
  std::vector<PartyDef> all = {
      {"400-E0001",
       "Eng Hin Wholesale Sdn. Bhd.",
       "SGR",
       "----",
       "30 Days",
       0,
       true,
       "199701012345 (421234-M)",
       "C13456789060",
       address({"No. 18, Jalan Gudang 16/9", "Seksyen 16"}, "40200", "Shah Alam", "Selangor",
               "Mr. Ong", "03-5510 8899", "sales@enghin.example.my"),
       {},
       "310-001",
       0,
       1},
      {"400-F0001",
       "Fajar Foods Distribution Sdn. Bhd.",
       "SGR",
       "----",
       "60 Days",
       0,
       true,
       "200501023456 (701234-X)",
       "C14567890070",
       address({"Lot 7, Jalan Pelabur 23/1", "Seksyen 23"}, "40300", "Shah Alam", "Selangor",
               "Credit Control", "03-5541 2200", "ar@fajarfoods.example.my"),
       {},
       "310-001",
       0,
       1},
      {"400-G0001",
       "Gemilang Packaging Sdn. Bhd.",
       "SGR",
       "----",
       "30 Days",
       0,
       true,
       "201201034567 (1001234-V)",
       "C15678901080",
       address({"No. 9, Jalan TP 5", "Taman Perindustrian SIME UEP"}, "47600", "Subang Jaya",
               "Selangor", "Ms. Wong", "03-8023 6611", "billing@gemilang.example.my"),
       {},
       "310-001",
       0,
       1},
      {"400-K0001",
       "Kilang Sabun Mutiara Sdn. Bhd.",
       "PNG",
       "----",
       "30 Days",
       0,
       true,
       "198801012345 (171234-W)",
       "C16789012090",
       address({"Plot 88, Lorong Perusahaan 4", "Kawasan Perindustrian Prai"}, "13600", "Prai",
               "Pulau Pinang", "Accounts", "04-390 7722", "accounts@mutiara.example.my"),
       {},
       "310-001",
       0,
       1},
      {"400-P0001",
       "Pelita Logistik Sdn. Bhd.",
       "SGR",
       "----",
       "30 Days",
       0,
       true,
       "201601045678 (1191234-T)",
       "C17890123000",
       address({"No. 2, Jalan Sungai Chandong 12", "Pulau Indah"}, "42920", "Pelabuhan Klang",
               "Selangor", "Billing", "03-3101 4455", "billing@pelita.example.my"),
       {},
       "310-001",
       0,
       1},
      // Opened after the year's trading was entered; billed in Singapore dollars.
      {"400-S0001",
       "Straits Commodities Pte. Ltd.",
       "----",
       "----",
       "30 Days",
       0,
       true,
       "200407788D",
       "",
       address({"10 Anson Road", "#22-02 International Plaza"}, "079903", "Singapore", "Singapore",
               "Finance", "+65 6225 4100", "finance@straits.example.sg"),
       {},
       "310-001",
       0,
       1,
       0,
       "SGD",
       34125,
       true},
  };
  // The SGD entry carries the same 34125 that build gives SGD in foreign_currencies; the USD
  // customer likewise repeats 44375.
  return all;
}

// Stock and service items. The two cent amounts are the purchase and selling prices DemoScript
// uses: 1750 and 2250 for COCOA-1KG on the purchase order and the quotation, and 840 and 1190 for
// TISSUE-10.
std::vector<ItemDef> items() {
  // Each tax code here is one of build's taxes or empty, each group one of its stock_groups, and
  // each supplier code one of the suppliers above; DELIVERY alone has no supplier.
  return {
      {"RICE-5KG", "Fragrant Rice 5kg", "GROCERY", "STOCK", "BAG", true, true, 1850, 2290, "",
       "400-F0001", 600},
      {"OIL-2KG", "Cooking Oil 2kg", "GROCERY", "STOCK", "BTL", true, true, 980, 1150, "",
       "400-F0001", 500},
      {"SUGAR-1KG", "Refined Sugar 1kg", "GROCERY", "STOCK", "PKT", true, true, 260, 295, "",
       "400-F0001", 500},
      {"COCOA-1KG", "Cocoa Malt Drink 1kg", "BEVERAGE", "STOCK", "TIN", true, true, 1750, 2250,
       "TAX 10%", "400-E0001", 400},
      {"TISSUE-10", "Facial Tissue 10-pack", "HOUSEHOLD", "STOCK", "PACK", true, true, 840, 1190,
       "TAX 10%", "400-E0001", 400},
      {"DET-3KG", "Laundry Detergent 3kg", "HOUSEHOLD", "STOCK", "BAG", true, true, 1600, 2190,
       "TAX 10%", "400-K0001", 500},
      {"DISH-900", "Dishwashing Liquid 900ml", "HOUSEHOLD", "STOCK", "BTL", true, true, 320, 450,
       "TAX 10%", "400-K0001", 500},
      {"SOAP-6", "Bath Soap 6-pack", "PERSONAL", "STOCK", "PACK", true, true, 630, 890, "TAX 10%",
       "400-K0001", 500},
      {"SHAMPOO-750", "Shampoo 750ml", "PERSONAL", "STOCK", "BTL", true, true, 1120, 1590,
       "TAX 10%", "400-K0001", 400},
      {"BLEACH-1L", "Bleach 1L (discontinued)", "HOUSEHOLD", "STOCK", "BTL", true, false, 290, 420,
       "TAX 10%", "400-K0001", 40},
      {"DELIVERY", "Delivery Charge", "SERVICE", "SERVICE", "TRIP", false, true, 0, 5000, "SV 8%",
       "", 0},
  };
}

// Assembles the whole masters record for demo_masters: company profile pairs, base and foreign
// currencies, the chart, parties, items, and the code lists that their entries refer to.
CompanyMasters build() {
  CompanyMasters m;
  // Profile entries are pairs of key and text value.
  m.profile = {
      {"COMPANYNAME", "Sinar Harapan Trading Sdn. Bhd."},
      {"REMARK", "Demo company of the Tallyra stand-in"},
      {"BRN", "202001012345 (1361234-K)"},
      {"BRN2", "1361234-K"},
      {"GSTNO", "001234567890"},
      {"SALESTAXNO", "B16-2001-32000123"},
      {"SERVICETAXNO", "B16-2001-32000124"},
      {"TIN", "C23456789010"},
      {"SIC", "46900"},
      {"ADDRESS1", "No. 12, Jalan Perusahaan 3"},
      {"ADDRESS2", "Taman Perindustrian Bukit Raja"},
      {"ADDRESS3", "Seksyen 7"},
      {"ADDRESS4", "Off Jalan Meru"},
      {"POSTCODE", "41050"},
      {"CITY", "Klang"},
      {"STATE", "Selangor"},
      {"COUNTRY", "Malaysia"},
      {"PHONE1", "+60 3-3341 2288"},
      {"EMAIL", "accounts@sinarharapan.example.my"},
      {"URL", "https://www.sinarharapan.example.my"},
      {"BIZNATURE", "Wholesale of groceries and household goods"},
  };
  // A fixed starting day, independent of local_today, unlike the trading period that fill_demo
  // derives.
  m.myinvois_start = make_day(2025, 7, 1);
  m.currency = "MYR";
  // Each foreign currency has a code, a name, a symbol and the number that its parties repeat.
  m.foreign_currencies = {{"SGD", "Singapore Dollar", "S$", 34125},
                          {"USD", "US Dollar", "US$", 44375}};
  // The chart is returned by value, so the masters own their account list outright.
  m.accounts = chart_of_accounts();
  // The realised exchange difference account is typed OI under _OI_ like the other income
  // accounts, but kept in its own list apart from the chart.
  m.later_accounts = {
      {kExchangeDifferenceAccount, "Realised Exchange Difference", "OI", "_OI_", ""}};
  m.customers = customers();
  m.suppliers = suppliers();
  m.items = items();
  // Each tax has a kind, a percent and the 420-000 account. The 10 of TAX 10% is the tenth that
  // credit_for_return adds in demo_company.cc.
  m.taxes = {{"TAX 10%", "Sales tax 10%", "ST", 10, "420-000"},
             {"TAX 5%", "Sales tax 5%", "ST", 5, "420-000"},
             {"SV 8%", "Service tax 8%", "SV", 8, "420-000"}};
  // Each term's day count is what term_days returns for its code.
  m.terms = {{"C.O.D.", "Cash on delivery", 0, ""}, {"7 Days", "7 days", 7, ""},
             {"14 Days", "14 days", 14, ""},        {"30 Days", "30 days", 30, ""},
             {"60 Days", "60 days", 60, ""},        {"90 Days", "90 days", 90, ""}};
  // Agents and areas each begin with "----", the code that suppliers and the foreign parties use
  // for none.
  m.agents = {{"----", "No agent", 0, ""},
              {"LIM", "Lim Wei Ming", 0, ""},
              {"SITI", "Siti Aishah binti Omar", 0, ""},
              {"RAJ", "Rajesh Kumar a/l Subramaniam", 0, ""}};
  m.areas = {{"----", "No area", 0, ""}, {"KL", "Kuala Lumpur", 0, ""},
             {"SGR", "Selangor", 0, ""}, {"PNG", "Pulau Pinang", 0, ""},
             {"JHR", "Johor", 0, ""},    {"SBH", "Sabah", 0, ""}};
  m.projects = {{"----", "No project", 0, ""},
                {"HQ", "Head office", 0, ""},
                {"EXPO", "Trade fair stand", 0, ""}};
  // Keyed by the cash and bank account codes, matching the CH and BA accounts in the chart.
  m.payment_methods = {{"310-000", "Cash in Hand", 0, "CASH"},
                       {"310-001", "Maybank Current Account", 0, "BANK"},
                       {"310-002", "Public Bank Current Account", 0, "BANK"}};
  m.journals = {{"GENERAL", "General journal", 0, ""},
                {"SALES", "Sales journal", 0, ""},
                {"PURCHASE", "Purchase journal", 0, ""},
                {"CASH", "Cash book", 0, ""},
                {"BANK", "Bank book", 0, ""}};
  // These are the groups that items() names in its third field.
  m.stock_groups = {{"GROCERY", "Groceries", 0, ""},
                    {"BEVERAGE", "Beverages", 0, ""},
                    {"HOUSEHOLD", "Household", 0, ""},
                    {"PERSONAL", "Personal care", 0, ""},
                    {"SERVICE", "Services", 0, ""}};
  m.locations = {{"----", "Main store", 0, ""}, {"KLANG", "Klang warehouse", 0, ""}};
  // Returned by value into the static in demo_masters, so build runs at most once per process.
  return m;
}

// Searches the list in order by code: the first match wins if a code repeats, and null means no
// match. The pointer aims into the vector, so it stays valid only while that vector is unchanged.
template <typename T>
const T* find_code(const std::vector<T>& list, const std::string& code) {
  auto found = std::find_if(list.begin(), list.end(), [&](const T& x) { return x.code == code; });
  return found == list.end() ? nullptr : &*found;
}

}  // namespace

// Each lookup returns a pointer into this CompanyMasters' own lists, or null. On demo_masters'
// static copy these pointers live until the program ends.
const PartyDef* CompanyMasters::customer(const std::string& code) const {
  return find_code(customers, code);
}
const PartyDef* CompanyMasters::supplier(const std::string& code) const {
  return find_code(suppliers, code);
}
const ItemDef* CompanyMasters::item(const std::string& code) const {
  return find_code(items, code);
}
const TaxDef* CompanyMasters::tax(const std::string& code) const { return find_code(taxes, code); }
// An unknown term code falls back to 0 days, the same as C.O.D.
int CompanyMasters::term_days(const std::string& code) const {
  const CodeDef* term = find_code(terms, code);
  return term == nullptr ? 0 : term->days;
}
// An unknown code gives an empty description. Only accounts is searched, so codes in
// later_accounts, such as the exchange difference account, also give an empty one.
std::string CompanyMasters::account_description(const std::string& code) const {
  const AccountDef* account = find_code(accounts, code);
  return account == nullptr ? "" : account->description;
}

// Built on the first call and shared afterwards. C++ runs this static's initialization once even
// with concurrent first callers, and every caller gets the same object.
const CompanyMasters& demo_masters() {
  static const CompanyMasters masters = build();
  return masters;
}

}  // namespace tallyra::sim
