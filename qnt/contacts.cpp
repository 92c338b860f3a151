// ContactRecord and MessageHeadRecord on disk: unpacking, packing, saving.
#include "qnt/contacts.h"

#include "qnt/files.h"

const int FieldWidths[ContactFields + 1] = {0, 50, 50, 50, 50, 50, 50, 50, 26, 26, 14, 10, 14, 10, 14};
const char* const FieldLabels[ContactFields + 1] = {
    "",          "Company",       "Product",       "Contact", "Comment 1", "Comment 2",
    "Street Addr 1", "Street Addr 2", "City",    "State",   "Zip",       "Phone 1",
    "Ext 1",     "Phone 2",       "Ext 2",
};

std::string Current[ContactFields + 1];
int CurrentRecord = 0;

int FieldOffset(int n) {
  int offset = 0;
  for (int i = 1; i < n; ++i) offset += FieldWidths[i];
  return offset;
}

void UnpackContact(const std::string& record) {
  const std::string r = Pad(record, ContactSize);
  for (int n = 1; n <= ContactFields; ++n) Current[n] = TrimRight(r.substr(size_t(FieldOffset(n)), size_t(FieldWidths[n])));
}

std::string PackContact() {
  std::string record;
  for (int n = 1; n <= ContactFields; ++n) record += Pad(Current[n], size_t(FieldWidths[n]));
  return record;
}

void SaveContact() {
  OpenContacts(201);
  const bool added = CurrentRecord == 0;
  if (added) CurrentRecord = Records(ContactFile, 202) + 1;
  WriteRecord(ContactFile, CurrentRecord, PackContact(), 203);
  CloseFile(ContactFile);
  if (!added) return;
  OpenHeads(204);
  WriteRecord(HeadFile, CurrentRecord, "000", 205);
  CloseFile(HeadFile);
}
