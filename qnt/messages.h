// Phone messages: MessageRecord of QNT3.DBF (323 bytes), a singly linked
// list per contact from its FirstMessage in QNT2.DBF, oldest first.
#pragma once

#include <string>
#include <vector>

// Field offsets and widths of MessageRecord.
struct MessageField {
  int offset, width;
};
constexpr MessageField MsgDate{0, 6}, MsgTime{6, 4}, MsgLine1{10, 50}, TalkedTo{260, 50},
    CallBackDate{310, 6}, CallBackTime{316, 4}, NextMessage{320, 3};
constexpr int MessageLines = 5;  // of MsgLine1's width, from MsgLine1 on
// Message line i (1-5).
MessageField MsgLine(int i);
std::string MessageText(const std::string& record, MessageField f);
void SetMessageText(std::string& record, MessageField f, const std::string& value);

// Message numbers end at 999; above 900 each new message warns.
constexpr int MessageCapacity = 999;
constexpr int MessageWarnAbove = 900;

// The warning shown when message n is above 900.
std::string CapacityWarningText(int n);

// Takes a message for the current contact after a call; ends for the main menu.
void TakeMessage();
// Browses the current contact's messages; ends for the contact screen.
void BrowseMessages();
// The call list of main menu choice 5.
void CallList();

// For each message number (from 1), whether a list of a contact other than
// `except` reaches it, in the bytes of QNT2.DBF and QNT3.DBF; a list ends at
// a link outside the file or back into itself.
std::vector<bool> ReachedByOthers(const std::string& heads, const std::string& messages, int except);

// Compacts the bytes of QNT3.DBF and QNT2.DBF: drops the messages whose
// MsgDate is blank (its first six characters have the value 0) and those that
// no contact's list reaches, and renumbers every FirstMessage and NextMessage
// so that each still names the same message. A list ends at a link that
// leads outside the file or back into a list already followed. Returns, for
// each old number, the new number of its message (for a dropped one in a
// list, of the first kept message down that list; 0 for none).
std::vector<int> CompactMessages(std::string& messages, std::string& heads);
