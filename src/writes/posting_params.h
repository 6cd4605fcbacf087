// The parameter types of the posting tools create_customer, create_sales_invoice and
// create_customer_payment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "params/params.h"

namespace tallyra {

// Input of create_customer. Only code and company_name are required; every other text defaults to
// empty. credit_limit stays unset unless given, in which case it is range-checked and written to
// CREDITLIMIT.
struct CreateCustomerParams {
  std::string code;
  std::string company_name;
  std::string credit_term;
  // Optional, so that no limit and a limit of zero can be told apart; only a given value reaches
  // CREDITLIMIT.
  std::optional<double> credit_limit;
  std::string area;
  std::string agent;
  std::string brn;
  std::string tin;
  // At most four lines are accepted; create_customer refuses more before anything is saved.
  std::vector<std::string> address;
  std::string postcode;
  std::string city;
  std::string state;
  std::string phone;
  std::string email;
  std::string attention;
};

// One invoice line. qty defaults to 1, so a line given only description and unit_price bills that
// price once. qty and unit_price are both bounds-checked, and their product is the line amount.
struct InvoiceLine {
  std::string description;
  double qty = 1.0;
  double unit_price = 0;
  std::string item_code;
  std::string account;
  std::string tax;
  std::string uom;
};

// Input of create_sales_invoice. lines must hold at least one entry, and description defaults to
// Sales.
struct CreateInvoiceParams {
  std::string customer_code;
  std::string doc_date;
  std::vector<InvoiceLine> lines;
  std::string description = "Sales";
  // When empty, DOCNO is written as <<New>>.
  std::string doc_no;
  std::string doc_ref;
};

// One invoice to knock off. amount must be positive and finite, and all amounts together may
// exceed the payment's amount by at most half a cent.
struct KnockOff {
  std::string invoice_no;
  double amount = 0;
};

// The description a payment gets when the caller gives none.
inline std::string default_payment_description() { return "Payment received"; }

// Input of create_customer_payment. amount must be positive. knock_off may be empty, in which case
// only the payment header is written.
struct CreatePaymentParams {
  std::string customer_code;
  std::string doc_date;
  double amount = 0;
  std::string payment_method;
  std::vector<KnockOff> knock_off;
  std::string description = default_payment_description();
  std::string cheque_or_ref;
  // When empty, DOCNO is written as <<New>>, the same as for an invoice.
  std::string doc_no;
};

// The caller's schema for CreateCustomerParams: the two required fields first, then the rest with
// defaults, in the struct's order.
inline auto declare(params::Type<CreateCustomerParams>) {
  using P = CreateCustomerParams;
  auto declared = params::record<P>(
      "CreateCustomerParams",
      params::required("code", &P::code).describe("Unique customer code, e.g. '300-A0002'."),
      params::required("company_name", &P::company_name),
      params::with_default("credit_term", &P::credit_term)
          .describe("Must exist in TERMS, e.g. '30 Days'."),
      params::with_default("credit_limit", &P::credit_limit),
      params::with_default("area", &P::area), params::with_default("agent", &P::agent),
      params::with_default("brn", &P::brn), params::with_default("tin", &P::tin),
      params::with_default("address", &P::address).describe("Up to 4 address lines."),
      params::with_default("postcode", &P::postcode), params::with_default("city", &P::city),
      params::with_default("state", &P::state), params::with_default("phone", &P::phone),
      params::with_default("email", &P::email), params::with_default("attention", &P::attention));
  declared.titled = true;  // the schema's "title" is the type's name
  return declared;
}

// Declared without titled, unlike the three top-level parameter types.
inline auto declare(params::Type<InvoiceLine>) {
  using P = InvoiceLine;
  return params::record<P>(
      "InvoiceLine", params::required("description", &P::description),
      params::with_default("qty", &P::qty), params::required("unit_price", &P::unit_price),
      params::with_default("item_code", &P::item_code)
          .describe("Stock item code; leave empty for a non-stock line."),
      params::with_default("account", &P::account)
          .describe("Sales GL account; defaults from the item when item_code is given."),
      params::with_default("tax", &P::tax)
          .describe("Tax code from the TAX table, e.g. 'TAX 10%'; empty for none."),
      params::with_default("uom", &P::uom));
}

inline auto declare(params::Type<CreateInvoiceParams>) {
  using P = CreateInvoiceParams;
  auto declared = params::record<P>(
      "CreateInvoiceParams", params::required("customer_code", &P::customer_code),
      params::required("doc_date", &P::doc_date).describe("YYYY-MM-DD"),
      params::required("lines", &P::lines), params::with_default("description", &P::description),
      params::with_default("doc_no", &P::doc_no).describe("Leave empty for Tallyra's next number."),
      params::with_default("doc_ref", &P::doc_ref));
  declared.titled = true;  // the schema's "title" is the type's name
  return declared;
}

inline auto declare(params::Type<KnockOff>) {
  using P = KnockOff;
  return params::record<P>("KnockOff", params::required("invoice_no", &P::invoice_no),
                           params::required("amount", &P::amount));
}

inline auto declare(params::Type<CreatePaymentParams>) {
  using P = CreatePaymentParams;
  auto declared = params::record<P>(
      "CreatePaymentParams", params::required("customer_code", &P::customer_code),
      params::required("doc_date", &P::doc_date).describe("YYYY-MM-DD"),
      params::required("amount", &P::amount),
      params::required("payment_method", &P::payment_method)
          .describe("Code from PMMETHOD (the bank/cash GL account, e.g. '310-001')."),
      params::optional("knock_off", &P::knock_off)
          .describe("Invoices to knock off; amounts must not exceed the payment or each "
                    "invoice's outstanding."),
      params::with_default("description", &P::description),
      params::with_default("cheque_or_ref", &P::cheque_or_ref),
      params::with_default("doc_no", &P::doc_no)
          .describe("Leave empty for Tallyra's next number."));
  declared.titled = true;  // the schema's "title" is the type's name
  return declared;
}

}  // namespace tallyra
