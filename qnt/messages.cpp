// MessageRecord access, the message lists of the contacts and the compaction
// of QNT3.DBF that keeps every stored message number right.
#include "qnt/messages.h"

#include "qnt/files.h"

MessageField MsgLine(int i) { return {MsgLine1.offset + (i - 1) * 50, 50}; }

std::string MessageText(const std::string& record, MessageField f) {
  return Pad(record, MessageSize).substr(size_t(f.offset), size_t(f.width));
}

void SetMessageText(std::string& record, MessageField f, const std::string& value) {
  record = Pad(record, MessageSize);
  record.replace(size_t(f.offset), size_t(f.width), Pad(value, size_t(f.width)));
}

namespace {

// A message is deleted when its date has no digit other than 0.
bool Deleted(const std::string& record) {
  for (char c : MessageText(record, MsgDate))
    if (c >= '1' && c <= '9') return false;
  return true;
}

}  // namespace

std::vector<int> CompactMessages(int line) {
  CloseAllFiles();
  OpenMessages(line);
  const int count = Records(MessageFile, line);
  std::vector<std::string> records(size_t(count) + 1);
  for (int n = 1; n <= count; ++n) records[size_t(n)] = ReadRecord(MessageFile, n, line + 1);
  CloseFile(MessageFile);

  // New numbers of the kept records; a deleted record stands for the first
  // kept record down its list, so a link to it still reaches the same message.
  std::vector<int> renumbered(size_t(count) + 1, 0);
  int kept = 0;
  for (int n = 1; n <= count; ++n)
    if (!Deleted(records[size_t(n)])) renumbered[size_t(n)] = ++kept;
  auto target = [&](int n) {
    for (int steps = 0; n >= 1 && n <= count && steps <= count; ++steps) {
      if (renumbered[size_t(n)] != 0) return renumbered[size_t(n)];
      n = StoredNumber(MessageText(records[size_t(n)], NextMessage));
    }
    return 0;
  };

  RebuildFile("QNT3.DBF", MessageSize, [&](int, std::string& record) {
    if (Deleted(record)) return false;
    SetMessageText(record, NextMessage, NumberText(target(StoredNumber(MessageText(record, NextMessage)))));
    return true;
  }, line + 2);

  OpenHeads(line + 7);
  const int heads = Records(HeadFile, line + 7);
  for (int k = 1; k <= heads; ++k) {
    const std::string head = ReadRecord(HeadFile, k, line + 8);
    const std::string updated = NumberText(target(StoredNumber(head)));
    if (updated != head) WriteRecord(HeadFile, k, updated, line + 9);
  }
  CloseFile(HeadFile);
  std::vector<int> numbers(size_t(count) + 1, 0);
  for (int n = 1; n <= count; ++n) numbers[size_t(n)] = target(n);
  return numbers;
}
