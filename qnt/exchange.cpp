// vCard and CSV of the contacts: writing them, reading them back.
#include "qnt/exchange.h"

#include <cctype>
#include <map>

#include "console/cp437.h"
#include "qnt/files.h"

namespace {

// Turns the fixed-size records of QNT1.DBF into vCard or CSV text, and such text back into
// contacts. Writing goes record by record, converts CP437 to UTF-8 and escapes or quotes the
// values. Reading picks the format from the first characters, splits the text into cards or rows,
// and keeps the phone numbers aside until a contact is complete. Both readers store through Put,
// which converts to CP437, cuts to the field width and notes the loss. Unescaping has to follow
// splitting, or an escaped separator would divide a value.
constexpr const char* CrLf = "\r\n";

std::string Field(const std::string& record, int n) {
  // Callers pass whole records; substr throws when the offset lies past the end of a shorter one.
  return TrimRight(std::string_view(record).substr(size_t(FieldOffset(n)), size_t(FieldWidths[n])));
}

std::string Utf8(const std::string& cp437) { return console::cp437StringToUtf8(cp437); }

// A stored phone ("8005551234") as it is shown, "(800) 555-1234", with its
// extension; empty for none.
std::string PhoneLine(const std::string& phone, const std::string& ext) {
  if (phone.empty()) return {};
  return PhoneText(phone) + (ext.empty() ? "" : " ext. " + ext);
}

// Text escaped for a vCard value: backslash, comma, semicolon and newline.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ',' || c == ';') out += '\\';
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for a negative char, which bytes above 127 are
  // where char is signed.
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

// The product line and the comments in UTF-8, one line each, without
// trailing empty ones.
std::string NoteOf(const std::string& record) {
  // Empty lines before the last filled one are kept, because PutNote goes by position: with no
  // product line and "x" as the first comment the note is "\nx", and "x" lands in Comment1 again.
  std::string note = Utf8(Field(record, Product)) + "\n" + Utf8(Field(record, Comment1)) + "\n" +
                     Utf8(Field(record, Comment2));
  while (!note.empty() && note.back() == '\n') note.pop_back();
  return note;
}

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// ==== Reading ====

// Splits at `sep` outside double quotes (vCard parameters) or at unescaped
// separators (vCard values, escaped = true).
std::vector<std::string> Split(const std::string& s, char sep, bool escaped) {
  // There is at least one part, even for an empty string, so callers may take element 0 unchecked.
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (escaped && c == '\\' && i + 1 < s.size()) {
      // The pair is copied whole with its backslash: a\;b;c gives a\;b and c. The caller runs
      // Unescaped on the parts it uses afterwards.
      parts.back() += c;
      parts.back() += s[++i];
    } else if (!escaped && c == '"') {
      quoted = !quoted;
    } else if (c == sep && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string Unescaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      out += (c == 'n' || c == 'N') ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The telephone numbers of a contact, by kind, in the order they came.
struct Phones {
  std::vector<std::string> voice;  // preferred first
  std::vector<std::string> fax;
};

// A phone as typed elsewhere, "(800) 555-1234 ext. 12", "+1 800 555 1234",
// "tel:+1-800-555-1234;ext=12", into the stored digits and the extension.
void StorePhone(const std::string& text, std::string& phone, std::string& ext) {
  std::string lower = Lower(text);
  if (lower.rfind("tel:", 0) == 0) lower.erase(0, 4);
  size_t at = std::string::npos;
  // The first mark of this list that occurs wins, not the leftmost in the text. "(800) 555-1234
  // ext. 12" matches "ext.", gives "12" as extension and is cut there, so that the extension's
  // digits do not join the number.
  for (const char* mark : {";ext=", "ext.", "ext", " x", "#"})
    if ((at = lower.find(mark)) != std::string::npos) {
      for (size_t i = at + std::string(mark).size(); i < lower.size(); ++i)
        if (std::isalnum(uint8_t(lower[i]))) ext += lower[i];
      lower.erase(at);
      break;
    }
  std::string digits;
  for (char c : lower)
    if (std::isdigit(uint8_t(c))) digits += c;
  // Eleven digits starting with 1 carry the country prefix: "+1 800 555 1234" gives 18005551234
  // and is stored as 8005551234. Seven digits get three blanks in place of the absent area code;
  // other lengths pass unchanged.
  if (digits.size() == 11 && digits[0] == '1') digits.erase(0, 1);
  // Area code, exchange prefix and number keep their places.
  if (digits.size() == 7) digits = "   " + digits;
  phone = digits.empty() ? TrimRight(text) : digits;
}

// Puts a text into field n, cut to its width, noting what was cut.
void Put(ImportedContact& c, int n, const std::string& utf8) {
  // Conversion comes before measuring, since the width counts CP437 bytes: "é" takes two bytes in
  // UTF-8 but one here.
  std::string text = console::utf8ToCp437(utf8);
  for (char& ch : text)
    if (uint8_t(ch) < ' ') ch = ' ';
  text = TrimRight(text);
  const size_t width = size_t(FieldWidths[n]);
  if (text.size() > width) {
    c.cut.push_back(std::string(FieldLabels[n]) + ": " + std::to_string(text.size() - width) + " characters cut");
    text.resize(width);
  }
  c.fields[n] = TrimRight(text);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  return lines;
}

// The note's lines: the product line, then the two comments; more lines
// join the second comment.
void PutNote(ImportedContact& c, const std::string& note, bool mayBeEscaped) {
  // A CSV note that abook took over from a vCard keeps its escapes ("a\nb").
  const bool escaped = mayBeEscaped && note.find('\n') == std::string::npos && note.find('\\') != std::string::npos;
  // A note with a real line feed is taken literally, so its backslashes survive. vCard notes
  // arrive already unescaped; doing it twice would eat backslashes that belong to the text.
  std::vector<std::string> lines = Lines(escaped ? Unescaped(note) : note);
  // Lines a, b, c, d become a in Product, b in Comment1 and "c d" in Comment2, which Put then cuts
  // if it is too long.
  for (size_t i = 3; i < lines.size(); ++i) lines[2] += " " + lines[i];
  const int into[3] = {Product, Comment1, Comment2};
  for (size_t i = 0; i < lines.size() && i < 3; ++i) Put(c, into[i], lines[i]);
}

// Stores the first two numbers, voice before fax, and reports the rest. With one voice and two fax
// numbers, the second fax is the one left out.
void PutPhones(ImportedContact& c, const Phones& p) {
  std::vector<std::string> lines = p.voice;
  // A fax number takes a line that no voice number needs.
  for (const std::string& fax : p.fax) lines.push_back(fax);
  if (lines.size() > 2) c.cut.push_back(std::to_string(lines.size() - 2) + " phone numbers left out");
  const int into[2][2] = {{Phone1, Ext1}, {Phone2, Ext2}};
  for (size_t i = 0; i < lines.size() && i < 2; ++i) {
    std::string phone, ext;
    StorePhone(lines[i], phone, ext);
    Put(c, into[i][0], phone);
    Put(c, into[i][1], ext);
  }
}

// The lines of a vCard text, folded lines joined.
std::vector<std::string> Unfolded(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The one blank or tab that marks a continuation is removed; further ones belong to the value.
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) lines.back() += line.substr(1);
    else lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// Works as a small state machine over the unfolded lines: BEGIN clears the card being gathered,
// properties fill it, END stores it. Name and phone numbers wait until END, because the choice
// among them depends on lines that may come in any order.
bool ParseVcards(const std::string& text, std::vector<ImportedContact>& contacts, std::string& error) {
  ImportedContact c;
  Phones phones;
  bool inCard = false;
  std::string name, formatted;
  for (const std::string& line : Unfolded(text)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::vector<std::string> params = Split(line.substr(0, colon), ';', false);
    std::string property = Lower(params[0]);
    if (const size_t dot = property.find('.'); dot != std::string::npos) property.erase(0, dot + 1);
    const std::string value = line.substr(colon + 1);
    std::string types;
    // The parameters are joined into one text and searched by substring, so that TEL;FAX,
    // TEL;TYPE=fax and TEL;TYPE="fax,work" are recognised alike.
    for (size_t i = 1; i < params.size(); ++i) types += "," + Lower(params[i]);
    if (property == "begin" && Lower(value) == "vcard") {
      c = ImportedContact{};
      phones = Phones{};
      name.clear();
      formatted.clear();
      inCard = true;
    } else if (!inCard) {
      continue;
    } else if (property == "end") {
      Put(c, Contact, formatted.empty() ? name : formatted);
      PutPhones(c, phones);
      contacts.push_back(c);
      inCard = false;
    } else if (property == "fn") {
      formatted = Unescaped(value);
    } else if (property == "n") {
      // Family; given; additional; prefixes; suffixes: "Given Family".
      const std::vector<std::string> parts = Split(value, ';', true);
      name = Unescaped(parts.size() > 1 ? parts[1] + " " + parts[0] : parts[0]);
      // Without a given name the joined name begins with a blank. If it holds nothing but blanks,
      // find_first_not_of returns npos and erase clears it all.
      name.erase(0, name.find_first_not_of(' '));
    } else if (property == "org") {
      Put(c, Company, Unescaped(Split(value, ';', true)[0]));
    } else if (property == "tel") {
      const std::string number = Unescaped(value);
      // Fax is tested first, so a preferred fax number does not get ahead of the voice numbers.
      if (types.find("fax") != std::string::npos) phones.fax.push_back(number);
      else if (types.find("pref") != std::string::npos) phones.voice.insert(phones.voice.begin(), number);
      else phones.voice.push_back(number);
    } else if (property == "adr" && c.fields[Street1].empty()) {
      // PO box; extended; street; locality; region; postal code; country.
      std::vector<std::string> parts = Split(value, ';', true);
      // Short addresses are filled up with empty parts, so that the indexes below exist. Once
      // Street1 is filled, later ADR lines are passed over; an address without a street gives way
      // to the next one.
      parts.resize(7);
      Put(c, Street1, Unescaped(parts[2]));
      Put(c, Street2, Unescaped(parts[1].empty() ? parts[0] : parts[1]));
      Put(c, City, Unescaped(parts[3]));
      Put(c, State, Unescaped(parts[4]));
      Put(c, Zip, Unescaped(parts[5]));
    } else if (property == "note") {
      PutNote(c, Unescaped(value), false);
    }
  }
  if (inCard) {
    error = "a vCard ends without END:VCARD";
    return false;
  }
  return true;
}

// The rows of an RFC 4180 text: quoted cells may hold commas, quotes
// doubled and line ends; a row ends at LF or CR LF.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row(1);
  // The flag any tells a row with content from a blank line: a lone comma or a pair of quotes
  // makes a row, an empty line makes none.
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        row.back() += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      row.emplace_back();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !row.back().empty()) rows.push_back(row);
      row.assign(1, {});
      any = false;
    } else {
      row.back() += c;
      any = true;
    }
  }
  if (any || !row.back().empty()) rows.push_back(row);
  return rows;
}

// What a CSV column holds.
enum Column { Ignored = 0, Notes = 100, Voice, Fax };

// Header names are compared by letters and digits alone, in lower case: "Zip Code" and "zip_code"
// both become zipcode.
std::string HeaderKey(const std::string& name) {
  std::string key;
  for (char c : name)
    if (std::isalnum(uint8_t(c))) key += char(std::tolower(uint8_t(c)));
  return key;
}

// Returns a field number from 1 to ContactFields, which Put takes as it is, or one of the Column
// values. Those for notes, voice and fax start at 100 to stay clear of the field numbers.
int ColumnOf(const std::string& header) {
  static const std::map<std::string, int> names = [] {
    std::map<std::string, int> m;
    for (int n = 1; n <= ContactFields; ++n) m[HeaderKey(FieldLabels[n])] = n;
    for (const char* s : {"organization", "organisation", "org", "business"}) m[s] = Company;
    for (const char* s : {"name", "fullname", "contactname", "displayname"}) m[s] = Contact;
    for (const char* s : {"address", "street", "address1", "streetaddress"}) m[s] = Street1;
    m["address2"] = Street2;
    for (const char* s : {"zipcode", "postalcode", "postcode"}) m[s] = Zip;
    for (const char* s : {"region", "province"}) m[s] = State;
    for (const char* s : {"notes", "note"}) m[s] = Notes;
    for (const char* s : {"phone", "workphone", "telephone", "mobile", "homephone", "businessphone"}) m[s] = Voice;
    m["fax"] = Fax;
    return m;
  }();
  const auto it = names.find(HeaderKey(header));
  return it == names.end() ? Ignored : it->second;
}

bool ParseCsv(const std::string& text, std::vector<ImportedContact>& contacts, std::string& error) {
  std::vector<std::vector<std::string>> rows = CsvRows(text);
  if (rows.empty()) return true;
  std::vector<int> columns;
  bool header = false;
  for (const std::string& cell : rows[0]) {
    columns.push_back(ColumnOf(cell));
    header = header || columns.back() != Ignored;
  }
  if (header) {
    rows.erase(rows.begin());
  } else if (rows[0].size() == 5) {
    // abook's csv: name, email, phone, notes, nick.
    columns = {Contact, Ignored, Voice, Notes, Ignored};
  } else if (rows[0].size() == size_t(ContactFields)) {
    columns.clear();
    for (int n = 1; n <= ContactFields; ++n) columns.push_back(n);
  } else {
    error = "no header row names the columns";
    return false;
  }
  for (const std::vector<std::string>& row : rows) {
    ImportedContact c;
    Phones phones;
    // Phone and extension may stand in any column order, so they wait here until the row is read.
    // They are then joined as "(800) 555-1234 ext. 12", which StorePhone takes apart again, and
    // put ahead of the other voice numbers, second line first, so that Phone1 ends up in front.
    std::string phoneText[2], extText[2];
    for (size_t i = 0; i < row.size() && i < columns.size(); ++i) {
      const int col = columns[i];
      // An empty cell must not overwrite a field that another column of the same meaning has
      // filled.
      if (col == Ignored || row[i].empty()) continue;
      if (col == Notes) PutNote(c, row[i], true);
      else if (col == Voice) phones.voice.push_back(row[i]);
      else if (col == Fax) phones.fax.push_back(row[i]);
      else if (col == Phone1 || col == Phone2) phoneText[col == Phone2] = row[i];
      else if (col == Ext1 || col == Ext2) extText[col == Ext2] = row[i];
      else Put(c, col, row[i]);
    }
    // QNT's own columns: each phone with its extension.
    for (int line = 1; line >= 0; --line)
      if (!phoneText[line].empty())
        phones.voice.insert(phones.voice.begin(), phoneText[line] + (extText[line].empty() ? "" : " ext. " + extText[line]));
    PutPhones(c, phones);
    contacts.push_back(c);
  }
  return true;
}

}  // namespace

std::string VcardOf(const std::string& contacts) {
  std::string out;
  // A partial record at the end is left out.
  for (size_t at = 0; at + ContactSize <= contacts.size(); at += ContactSize) {
    const std::string r = contacts.substr(at, ContactSize);
    const std::string company = Field(r, Company), contact = Field(r, Contact);
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    out += "FN:" + Escaped(Utf8(contact.empty() ? company : contact)) + CrLf;
    if (!company.empty()) out += "ORG:" + Escaped(Utf8(company)) + CrLf;
    const std::string first = PhoneLine(Field(r, Phone1), Field(r, Ext1));
    const std::string second = PhoneLine(Field(r, Phone2), Field(r, Ext2));
    if (!first.empty()) out += "TEL;VALUE=text;TYPE=\"work,voice\";PREF=1:" + Escaped(first) + CrLf;
    if (!second.empty()) out += "TEL;VALUE=text;TYPE=voice:" + Escaped(second) + CrLf;
    std::string adr;
    // Street2 comes first because it fills the extended-address place and Street1 the street,
    // where ParseVcards looks for them. The leading semicolon leaves the PO box empty, and five
    // bare semicolons mean that all five fields are empty.
    for (int n : {Street2, Street1, City, State, Zip}) adr += ";" + Escaped(Utf8(Field(r, n)));
    if (adr != ";;;;;") out += "ADR;TYPE=work:" + adr + ";" + CrLf;
    if (const std::string note = NoteOf(r); !note.empty()) out += "NOTE:" + Escaped(note) + CrLf;
    out += "END:VCARD\r\n";
  }
  return out;
}

std::string CsvOf(const std::string& contacts) {
  std::string out;
  for (int n = 1; n <= ContactFields; ++n) out += (n > 1 ? "," : "") + CsvCell(FieldLabels[n]);
  out += CrLf;
  for (size_t at = 0; at + ContactSize <= contacts.size(); at += ContactSize) {
    const std::string r = contacts.substr(at, ContactSize);
    for (int n = 1; n <= ContactFields; ++n) {
      std::string value = Field(r, n);
      if ((n == Phone1 || n == Phone2) && !value.empty()) value = PhoneText(value);
      out += (n > 1 ? "," : "") + CsvCell(Utf8(value));
    }
    out += CrLf;
  }
  return out;
}

bool ParseContacts(const std::string& text, std::vector<ImportedContact>& contacts, std::string& error) {
  size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a byte-order mark
  // With the byte-order mark left on, the test below would not see BEGIN:VCARD at the start, and a
  // vCard would be read as CSV.
  const std::string body = text.substr(start);
  const size_t first = body.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && Lower(body.substr(first, 11)) == "begin:vcard")
    return ParseVcards(body, contacts, error);
  return ParseCsv(body, contacts, error);
}
