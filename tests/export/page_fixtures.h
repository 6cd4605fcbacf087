// Small documents as the reading gives them, for the page and the printing tests.
#pragma once

#include "common/json.h"
#include "export/export_document.h"

namespace tallyra::export_test {

// Every profile field is present, some null and ADDRESS2 empty, so the letterhead must skip both
// kinds of gap: its address line reads "No. 12, Jalan Meru, Klang", with ADDRESS2 and ADDRESS4
// left out.
inline Json profile() {
  return Json::parse(
      R"j({"COMPANYNAME":"Sinar Trading Sdn. Bhd.","REMARK":null,"BRN":"202001012345",
    "BRN2":null,"GSTNO":null,"SALESTAXNO":"B16-0001","SERVICETAXNO":null,"TIN":null,"SIC":null,
    "ADDRESS1":"No. 12, Jalan Meru","ADDRESS2":"","ADDRESS3":"Klang","ADDRESS4":null,
    "POSTCODE":"41050","CITY":null,"STATE":null,"COUNTRY":null,"PHONE1":"+60 3-3341 2288",
    "EMAIL":null,"URL":null,"BIZNATURE":null,"MYINVOIS_STARTDATE":null})j");
}

// An invoice with tax on one of its two lines, cancelled, with the application's "----" terms.
inline ExportDocument cancelled_invoice() {
  ExportDocument document;
  document.profile = profile();
  // The lines add up to 1,000 with 10 of tax, yet DOCAMT is 1060, and the golden page's Total of
  // RM 1,060.00 shows that the header amount wins. TERMS and CURRENCYCODE of "----" give no Terms
  // row and the default RM.
  document.header = Json::parse(R"j({"DOCKEY":7,"DOCNO":"IV-00012","CODE":"300-C0001",
    "DOCDATE":"2026-03-04","TERMS":"----","AGENT":"LIM","COMPANYNAME":"Cahaya Mart",
    "ADDRESS1":"No. 22, Jalan Meru","ADDRESS2":"Taman Meru","CURRENCYCODE":"----",
    "DOCAMT":1060.0,"CANCELLED":true,"DESCRIPTION":"Sales"})j");
  // The first line has a DESCRIPTION2, printed under the description after a line break. The
  // second has none, a fractional QTY printed as 2.50, and a tax code.
  document.lines = {
      Json::parse(
          R"j({"SEQ":1,"ITEMCODE":"RICE-5KG","DESCRIPTION":"Rice 5kg","DESCRIPTION2":"Fragrant",
        "QTY":40,"UOM":"BAG","UNITPRICE":22.5,"TAX":"","TAXAMT":0,"AMOUNT":900})j"),
      Json::parse(R"j({"SEQ":2,"ITEMCODE":"OIL-2KG","DESCRIPTION":"Cooking oil","QTY":2.5,
        "UOM":"BTL","UNITPRICE":40,"TAX":"SST10","TAXAMT":10,"AMOUNT":100})j")};
  document.title = "Invoice";
  return document;
}

// A receipt: no lines, two documents applied, the payment method already described.
inline ExportDocument receipt() {
  ExportDocument document;
  document.profile = profile();
  // All the address fields are null, which leaves an empty address block. The two applied amounts
  // add up to DOCAMT.
  document.header = Json::parse(R"j({"DOCNO":"OR-00003","CODE":"300-B0001","DOCDATE":"2026-03-09",
    "PAYMENTMETHOD":"Cash in hand (310-000)","CHEQUENUMBER":"CHQ 118","COMPANYNAME":"Bintang Store",
    "ADDRESS1":null,"ADDRESS2":null,"ADDRESS3":null,"ADDRESS4":null,"DOCAMT":1500.5})j");
  document.knock_offs = {
      Json::parse(
          R"j({"DOCTYPE":"IV","DOCNO":"IV-00010","DOCDATE":"2026-02-01","KOAMT":1000,"KNOCKOFF":true})j"),
      Json::parse(
          R"j({"DOCTYPE":"DN","DOCNO":"DN-00002","DOCDATE":"2026-02-11","KOAMT":500.5,"KNOCKOFF":true})j")};
  document.title = "Official Receipt";
  return document;
}

// A journal whose second line credits nothing.
inline ExportDocument journal() {
  ExportDocument document;
  document.profile = profile();
  // The description holds &, < and >, so the note checks escaping. No party code or name is given,
  // so the party block prints empty.
  document.header = Json::parse(R"j({"DOCNO":"JE-00004","DOCDATE":"2026-03-31",
    "DESCRIPTION":"Accruals & <adjustments>","DOCAMT":250})j");
  // Zero sides print blank, but the 0.004 debit prints as 0.00: a non-zero value that rounds to
  // nothing still shows.
  document.lines = {
      Json::parse(R"j({"CODE":"900-000","DESCRIPTION":"Rent","DR":250,"CR":0})j"),
      Json::parse(R"j({"CODE":"400-000","DESCRIPTION":"Accrued rent","DR":0,"CR":250})j"),
      Json::parse(R"j({"CODE":"500-000","DESCRIPTION":"Rounding","DR":0.004,"CR":0})j")};
  document.title = "Journal Voucher";
  return document;
}

}  // namespace tallyra::export_test
