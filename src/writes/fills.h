// The fill routines of the posting tools: what each writes into its new business object between
// New and Save. Each looks up its sections itself and returns the first failure unchanged.
#pragma once

#include "common/result.h"
#include "platform/com.h"
#include "writes/posting_params.h"

namespace tallyra {

// MainDataSet: the customer's own fields; cdsBranch: its billing address (a new row of type "B"
// named "BILLING", or the first row the new object already holds).
Status fill_new_customer(const CreateCustomerParams& params, platform::ComObject& customer);

// MainDataSet: number, the three dates as `day` (an OLE day number), customer and texts;
// cdsDocDetail: one appended and posted row per line, numbered from 1.
Status fill_new_sales_invoice(const CreateInvoiceParams& params, double day,
                              platform::ComObject& invoice);

// MainDataSet: the payment's header; cdsKnockOff (only when knock-offs are asked for): each
// requested invoice marked with its amount, matched as `mark_knock_off` does among the rows of
// type "IV". Requests that no row took fail with "Not outstanding for {CODE}: {numbers}" (the
// numbers upper-cased).
Status fill_new_customer_payment(const CreatePaymentParams& params, double day,
                                 platform::ComObject& payment);

}  // namespace tallyra
