// MessageRecord access, the message lists of the contacts and the compaction
// of QNT3.DBF that keeps every stored message number right.
#include "qnt/messages.h"

#include "qnt/files.h"

// The record is its fields, end to end.
static_assert(MsgTime.offset == MsgDate.offset + MsgDate.width && MsgLine1.offset == MsgTime.offset + MsgTime.width &&
              TalkedTo.offset == MsgLine1.offset + MessageLines * MsgLine1.width &&
              CallBackDate.offset == TalkedTo.offset + TalkedTo.width &&
              CallBackTime.offset == CallBackDate.offset + CallBackDate.width &&
              NextMessage.offset == CallBackTime.offset + CallBackTime.width &&
              NextMessage.offset + NextMessage.width == MessageSize);

MessageField MsgLine(int i) { return {MsgLine1.offset + (i - 1) * MsgLine1.width, MsgLine1.width}; }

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

std::vector<bool> ReachedByOthers(const std::string& heads, const std::string& messages, int except) {
  const int count = int(messages.size() / MessageSize);
  std::vector<bool> reached(size_t(count) + 1, false);
  // The contact whose list last passed each message, so that a list that
  // loops ends without a set of its own.
  std::vector<int> passed(size_t(count) + 1, 0);
  const int contacts = int(heads.size() / HeadSize);
  for (int k = 1; k <= contacts; ++k) {
    if (k == except) continue;
    for (int m = StoredNumber(RecordIn(heads, HeadSize, k)); m >= 1 && m <= count && passed[size_t(m)] != k;) {
      passed[size_t(m)] = k;
      reached[size_t(m)] = true;
      m = StoredNumber(std::string_view(messages).substr(size_t(m - 1) * MessageSize + NextMessage.offset, NextMessage.width));
    }
  }
  return reached;
}

std::vector<int> CompactMessages(std::string& messages, std::string& heads) {
  const int count = int(messages.size() / MessageSize);
  const int contacts = int(heads.size() / HeadSize);
  auto record = [&](int n) { return RecordIn(messages, MessageSize, n); };

  // Each contact's list, claiming every message it reaches first.
  std::vector<std::vector<int>> lists(size_t(contacts) + 1);
  std::vector<bool> claimed(size_t(count) + 1, false);
  for (int k = 1; k <= contacts; ++k) {
    for (int m = StoredNumber(RecordIn(heads, HeadSize, k)); m >= 1 && m <= count && !claimed[size_t(m)];
         m = StoredNumber(MessageText(record(m), NextMessage))) {
      claimed[size_t(m)] = true;
      lists[size_t(k)].push_back(m);
    }
  }
  // New numbers in file order for the messages kept.
  std::vector<int> renumbered(size_t(count) + 1, 0);
  int kept = 0;
  for (int n = 1; n <= count; ++n)
    if (claimed[size_t(n)] && !Deleted(record(n))) renumbered[size_t(n)] = ++kept;
  // The first kept message at or after each place of a list.
  std::vector<int> target(size_t(count) + 1, 0);
  std::vector<int> next(size_t(count) + 1, 0);
  for (int k = 1; k <= contacts; ++k) {
    const std::vector<int>& list = lists[size_t(k)];
    int after = 0;
    for (size_t i = list.size(); i-- > 0;) {
      next[size_t(list[i])] = after;
      if (renumbered[size_t(list[i])] != 0) after = renumbered[size_t(list[i])];
      target[size_t(list[i])] = after;
    }
    const int first = list.empty() ? 0 : target[size_t(list.front())];
    SetRecordIn(heads, HeadSize, k, NumberText(first));
  }
  std::string compacted;
  compacted.reserve(size_t(kept) * MessageSize);
  for (int n = 1; n <= count; ++n) {
    if (renumbered[size_t(n)] == 0) continue;
    std::string r = record(n);
    SetMessageText(r, NextMessage, NumberText(next[size_t(n)]));
    compacted += r;
  }
  messages = std::move(compacted);
  return target;
}
