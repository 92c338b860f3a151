// QNT's record access: records read ahead a block at a time.
#include "qnt/contacts.h"
#include "qnt/files.h"
#include "tests/qnt/fixture.h"

namespace {

class QntFiles : public QntTest {};

int FaultCode(const std::function<void()>& step) {
  try {
    step();
  } catch (const Fault& f) {
    return f.code;
  }
  return 0;
}

// A scan crosses the blocks read ahead, a written record reads back as
// written, a file rewritten while closed reads anew, and a record past the end
// is the read error it always was.
TEST_F(QntFiles, RecordsReadAheadFollowWritesAndReopenedFiles) {
  std::string contacts;
  for (int k = 1; k <= 300; ++k) contacts += ContactRecord({{Company, "Company " + std::to_string(k)}});
  dir.write("QNT1.DBF", contacts);
  OpenContacts(1);
  for (int k = 1; k <= 300; ++k) ASSERT_EQ(ReadRecord(ContactFile, k, 2), RecordOf(contacts, ContactSize, k)) << k;
  ReadRecord(ContactFile, 150, 2);
  const std::string changed = ContactRecord({{Company, "Changed"}});
  WriteRecord(ContactFile, 151, changed, 3);
  EXPECT_EQ(ReadRecord(ContactFile, 151, 4), changed);
  EXPECT_EQ(ReadRecord(ContactFile, 152, 4), RecordOf(contacts, ContactSize, 152));
  EXPECT_EQ(dir.read("QNT1.DBF").substr(150 * ContactSize, ContactSize), changed);
  EXPECT_EQ(FaultCode([] { ReadRecord(ContactFile, 301, 5); }), 100);
  CloseFile(ContactFile);

  const std::string rewritten = ContactRecord({{Company, "Rewritten"}});
  dir.write("QNT1.DBF", rewritten + rewritten);
  OpenContacts(6);
  EXPECT_EQ(ReadRecord(ContactFile, 2, 7), rewritten);
  EXPECT_EQ(FaultCode([] { ReadRecord(ContactFile, 3, 8); }), 100);
  CloseFile(ContactFile);
}

}  // namespace
