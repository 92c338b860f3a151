// Contacts in and out of QNT as vCard and CSV, for other programs: the
// records of QNT1.DBF written as text, and text read back as contacts cut
// to QNT's field widths.
#pragma once

#include <string>
#include <vector>

#include "qnt/contacts.h"

// vCard 4.0 of every contact of QNT1.DBF's bytes, one card each, in UTF-8:
// FN (the contact, or the company when there is none), ORG, TEL for the two
// lines (the first preferred) with their extensions, ADR, and NOTE with the
// product line and the two comment lines.
std::string VcardOf(const std::string& contacts);
// CSV of the contacts: a header row of the field labels, one row each,
// RFC 4180 quoting, UTF-8, lines ended by CR LF.
std::string CsvOf(const std::string& contacts);

// A contact read from a vCard or a CSV row: fields 1-14 in CP437, cut to
// their widths, and what was cut ("Company of Acme ...: 3 characters").
struct ImportedContact {
  std::string fields[ContactFields + 1];
  std::vector<std::string> cut;
};

// The contacts of a text: vCard 2.1, 3.0 or 4.0 when it begins with
// BEGIN:VCARD, CSV otherwise (a header row of QNT's labels or of the usual
// names, or abook's five columns name, email, phone, notes, nick without
// one). False with the reason when the text is neither.
bool ParseContacts(const std::string& text, std::vector<ImportedContact>& contacts, std::string& error);
