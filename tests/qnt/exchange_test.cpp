// Contacts out as vCard and CSV and back in: the texts written, the texts
// read (vCard 2.1 to 4.0, CSV with or without a header), the command line
// runs and the round trip through Debian's abook.
#include <gtest/gtest.h>

#include <filesystem>

#include "qnt/exchange.h"
#include "tests/qnt/fixture.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

// Picked so that each export format has something to escape: the comma and the quotes, and byte 82
// hex, which is é in the DOS character set and must come out as C3 A9 in UTF-8. Phone 2 has no
// area code, so three blanks hold its place ahead of the seven digits.
const std::string Acme = ContactRecord({{Company, "Acme, Inc."}, {Product, "Widgets \"best\""}, {Contact, "Jane Doe"},
                                        {Comment1, "Caf\x82 owner"}, {Street1, "1 Main St"}, {Street2, "Suite 5"},
                                        {City, "Springfield"}, {State, "IL"}, {Zip, "62701"},
                                        {Phone1, "8005551234"}, {Ext1, "12"}, {Phone2, "   5550000"}});
// With no contact person, the name line of the vCard has to fall back on the company.
const std::string Zenith = ContactRecord({{Company, "Zenith"}});

TEST(QntExchange, TheContactsAsVcardAndCsv) {
  // Street 2 goes ahead of Street 1 in ADR, because the standard puts the extended address before
  // the street. Product and the comment share one NOTE, parted by an escaped line end. Zenith
  // shows that blank fields give no line at all.
  EXPECT_EQ(VcardOf(Acme + Zenith),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jane Doe\r\nORG:Acme\\, Inc.\r\n"
            "TEL;VALUE=text;TYPE=\"work,voice\";PREF=1:(800) 555-1234 ext. 12\r\n"
            "TEL;VALUE=text;TYPE=voice:(   ) 555-0000\r\n"
            "ADR;TYPE=work:;Suite 5;1 Main St;Springfield;IL;62701;\r\n"
            "NOTE:Widgets \"best\"\\nCaf\xC3\xA9 owner\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zenith\r\nORG:Zenith\r\nEND:VCARD\r\n");
  // Only cells holding a comma or a quote are quoted, and a quote inside is doubled. Blank fields
  // keep their commas, so the row ends in one for the empty Ext 2.
  EXPECT_EQ(CsvOf(Acme),
            "Company,Product,Contact,Comment 1,Comment 2,Street Addr 1,Street Addr 2,City,State,Zip,Phone 1,Ext 1,"
            "Phone 2,Ext 2\r\n"
            "\"Acme, Inc.\",\"Widgets \"\"best\"\"\",Jane Doe,Caf\xC3\xA9 owner,,1 Main St,Suite 5,Springfield,IL,"
            "62701,(800) 555-1234,12,(   ) 555-0000,\r\n");
}

// Each text read: the fields of the first contact that matter, the count,
// and what was cut.
TEST(QntExchange, TextsReadAsContacts) {
  struct Case {
    const char* what;
    std::string text;
    size_t count;
    // Keyed by field number; a field that is not listed here is not checked.
    std::map<int, std::string> fields;
    // Entries in the cut list, not characters: a name 10 characters too long counts once, and so
    // does a fax left out for want of a phone line.
    size_t cuts;
  };
  const std::string longName(60, 'n');
  // Some results need tracing. In the folded ORG the line end and one blank go and the second
  // blank stays, giving "Big Corp". "+1 (212) 555-0100 x7" loses its country code and splits into
  // 2125550100 and extension 7. The first line of a note becomes Product and the next one Comment
  // 1.
  const Case cases[] = {
      {"our own vCard", VcardOf(Acme), 1,
       {{Company, "Acme, Inc."}, {Contact, "Jane Doe"}, {Product, "Widgets \"best\""}, {Comment1, "Caf\x82 owner"},
        {Street1, "1 Main St"}, {Street2, "Suite 5"}, {Zip, "62701"}, {Phone1, "8005551234"}, {Ext1, "12"},
        {Phone2, "   5550000"}},
       0},
      {"our own CSV", CsvOf(Acme + Zenith), 2,
       {{Company, "Acme, Inc."}, {Product, "Widgets \"best\""}, {Phone1, "8005551234"}, {Ext1, "12"}}, 0},
      {"vCard 3.0: folded, N without FN, grouped, a fax after two voice lines left out",
       "BEGIN:VCARD\nVERSION:3.0\nN:Doe;John;;;\nitem1.ORG:Big\n  Corp\nTEL;TYPE=WORK:+1 (212) 555-0100 x7\n"
       "TEL;TYPE=FAX:212.555.0199\nTEL;TYPE=CELL:999\nEND:VCARD\n",
       1, {{Company, "Big Corp"}, {Contact, "John Doe"}, {Phone1, "2125550100"}, {Ext1, "7"}, {Phone2, "999"}},
       1},
      {"a fax takes the second line when it is free",
       "BEGIN:VCARD\nFN:x\nTEL;TYPE=FAX:212.555.0199\nTEL:555-0100\nEND:VCARD\n", 1,
       {{Phone1, "   5550100"}, {Phone2, "2125550199"}}, 0},
      {"abook's vCard", "BEGIN:VCARD\r\nFN:Jane Doe\r\nN:Doe;Jane\r\nADR:;;2 Main St;Springfield;IL;62701;USA\r\n"
       "TEL;WORK:(800) 555-1234\r\nTEL;FAX:(800) 555-0000\r\nNOTE:Widgets\\nCall\r\nEND:VCARD\r\n",
       1, {{Contact, "Jane Doe"}, {Street1, "2 Main St"}, {Phone1, "8005551234"}, {Phone2, "8005550000"},
           {Product, "Widgets"}, {Comment1, "Call"}}, 0},
      {"a name longer than its field", "BEGIN:VCARD\nFN:" + longName + "\nEND:VCARD\n", 1,
       {{Contact, std::string(50, 'n')}}, 1},
      {"CSV with usual names and a line end in a cell",
       "Name,Organization,Notes,Phone,Fax\r\n\"Ann\",\"Ann's\nShop\",\"Pies\",555-1234,\r\n", 1,
       {{Contact, "Ann"}, {Company, "Ann's Shop"}, {Product, "Pies"}, {Phone1, "   5551234"}}, 0},
      {"abook's CSV", "\"Jane Doe\",\"j@x.org\",\"(800) 555-1111\",\"Widgets\\nCall\",\"\"\n", 1,
       {{Contact, "Jane Doe"}, {Phone1, "8005551111"}, {Product, "Widgets"}, {Comment1, "Call"}}, 0},
      {"an empty text", "", 0, {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<ImportedContact> contacts;
    std::string error;
    // Stops the whole test on a failure, since the checks below index into the result.
    ASSERT_TRUE(ParseContacts(c.text, contacts, error)) << c.what << ": " << error;
    ASSERT_EQ(contacts.size(), c.count) << c.what;
    // An empty text is read successfully as no contacts, so there is no first element to look at.
    if (c.count == 0) continue;
    for (const auto& [n, value] : c.fields) EXPECT_EQ(contacts[0].fields[n], value) << c.what << ", field " << n;
    EXPECT_EQ(contacts[0].cut.size(), c.cuts) << c.what;
  }
  std::vector<ImportedContact> contacts;
  std::string error;
  // Three columns under unknown names are refused, while the five-column abook rows above are
  // accepted without any header.
  EXPECT_FALSE(ParseContacts("a,b,c\n1,2,3\n", contacts, error));
  EXPECT_EQ(error, "no header row names the columns");
  // A card that is cut short is an error, not a contact made of the lines that were read.
  EXPECT_FALSE(ParseContacts("BEGIN:VCARD\nFN:x\n", contacts, error));
  EXPECT_EQ(error, "a vCard ends without END:VCARD");
}

// Runs the built program as a separate process inside a temporary directory, so relative file
// names in the arguments and the default data files are found there. Each test gets its own
// directory.
class QntExchangeRun : public ::testing::Test {
 protected:
  testsupport::ProgramResult Qnt(const std::vector<std::string>& args) {
    return testsupport::runProgram(testsupport::buildDir() / "qnt", args, dir.path());
  }
  static testsupport::ProgramResult Abook(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    return testsupport::runProgram("/usr/bin/abook", args, cwd);
  }
  testsupport::TempDir dir;
};

TEST_F(QntExchangeRun, ImportSkipsDuplicatesAndSaysWhatWasCut) {
  dir.write("QNT1.DBF", Zenith);
  dir.write("QNT2.DBF", HeadRecord(0));
  // Zenith matches the record already on file, its contact blank in both. The comment of New Co
  // has 55 characters for a field of 50, hence the 5 reported as cut.
  dir.write("in.csv", "Company,Contact,Comment 1\r\nZenith,,\r\nNew Co,Al," + std::string(55, 'c') + "\r\n");
  auto r = Qnt({"--import", "in.csv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The number in the message counts the contacts of the input, skipped ones included: New Co is
  // contact 2 though it is the first one added.
  EXPECT_EQ(r.err, "qnt: contact 2 (New Co): Comment 1: 5 characters cut\nqnt: 1 contacts added, 1 duplicates skipped\n");
  EXPECT_EQ(dir.read("QNT1.DBF"), Zenith + ContactRecord({{Company, "New Co"}, {Contact, "Al"}, {Comment1, std::string(50, 'c')}}));
  // Heads run parallel to the contacts, three digits each, so one added contact appends one "000",
  // meaning no messages.
  EXPECT_EQ(dir.read("QNT2.DBF"), "000000");
  // Failures: exit 1 with the reason, the files as they were.
  struct Failure {
    std::vector<std::string> args;
    // Only the start of the error output is compared, because the reason after "cannot read
    // missing.vcf: " comes from the system.
    std::string message;
  };
  const Failure failures[] = {
      {{"--import", "missing.vcf"}, "qnt: cannot read missing.vcf: "},
      {{"--import", "in.csv", "--data", "nowhere"}, "qnt: nowhere is no directory\n"},
      {{"--export-csv"}, "qnt: --export-csv needs a file name\n"},
      {{"--data", "."}, "qnt: --data goes with --export-vcard, --export-csv or --import\n"},
      {{"--import", "in.csv", "--export-csv", "-"}, "qnt: one of --export-vcard, --export-csv and --import at a time\n"},
  };
  for (const Failure& f : failures) {
    r = Qnt(f.args);
    EXPECT_EQ(r.exitCode, 1) << f.args[0];
    EXPECT_EQ(r.err.substr(0, f.message.size()), f.message) << f.args[0];
  }
  // Still Zenith and New Co, 928 bytes: none of the failed runs appended a record.
  EXPECT_EQ(dir.read("QNT1.DBF").size(), 2u * 464);
}

// Our vCard read by abook, and abook's vCard and CSV read by us: what abook
// keeps of a contact comes back.
TEST_F(QntExchangeRun, RoundTripThroughAbook) {
  if (!std::filesystem::exists("/usr/bin/abook")) GTEST_SKIP() << "abook is not installed";
  std::filesystem::create_directory(dir.path() / "data");
  dir.write("data/QNT1.DBF", Acme + Zenith);
  dir.write("data/QNT2.DBF", HeadRecord(0) + HeadRecord(0));
  auto r = Qnt({"--data", "data", "--export-vcard", "ours.vcf"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "qnt: 2 contacts written to ours.vcf\n");
  r = Abook({"--convert", "--informat", "vcard", "--infile", "ours.vcf", "--outformat", "csv", "--outfile", "-"},
            dir.path());
  // abook's CSV carries the name and the note but leaves the phone cell empty, which is why phone
  // and address are checked further down through the vCard only.
  EXPECT_EQ(r.out, "\"Jane Doe\",\"\",\"\",\"Widgets \"best\"\\nCaf\xC3\xA9 owner\",\"\"\n\"Zenith\",\"\",\"\",\"\",\"\"\n");
  // First into abook's own format, then from that book out again as vCard and CSV, so what comes
  // back has passed through abook's storage. Each step reads the file of the one before, hence the
  // ASSERTs.
  ASSERT_EQ(Abook({"--convert", "--informat", "vcard", "--infile", "ours.vcf", "--outformat", "abook", "--outfile",
                   "book"}, dir.path()).exitCode, 0);
  const std::string book = dir.read("book");
  for (const char* kept : {"name=Jane Doe", "workphone=(800) 555-1234 ext. 12", "address=1 Main St",
                           "address2=Suite 5", "city=Springfield", "zip=62701"})
    EXPECT_NE(book.find(kept), std::string::npos) << kept << "\n" << book;
  ASSERT_EQ(Abook({"--convert", "--informat", "abook", "--infile", "book", "--outformat", "vcard", "--outfile",
                   "abook.vcf"}, dir.path()).exitCode, 0);
  ASSERT_EQ(Abook({"--convert", "--informat", "abook", "--infile", "book", "--outformat", "csv", "--outfile",
                   "abook.csv"}, dir.path()).exitCode, 0);
  // Each import gets an empty data directory of its own. In a shared one the second file's
  // contacts could be skipped as duplicates of the first's.
  for (const char* file : {"abook.vcf", "abook.csv"}) {
    const std::string data = std::string("from_") + file;
    std::filesystem::create_directory(dir.path() / data);
    // The input file is named relative to the working directory, not to the directory given with
    // --data.
    r = Qnt({"--data", data, "--import", file});
    EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
    const std::string contacts = dir.read(data + "/QNT1.DBF");
    ASSERT_EQ(contacts.size(), 2u * 464) << file;
    // Company and Product take 50 bytes each, so Product starts at offset 50 and Contact at 100.
    EXPECT_EQ(RecordOf(contacts, 464, 1).substr(100, 8), "Jane Doe") << file;
    // abook writes the quotes of a CSV cell as they are, so they go there.
    EXPECT_EQ(RecordOf(contacts, 464, 1).substr(50, 7), "Widgets") << file;
    // Zenith went out as a company but returns in the Contact field, since abook hands it back as
    // the name of the entry.
    EXPECT_EQ(RecordOf(contacts, 464, 2).substr(100, 6), "Zenith") << file;
  }
  // The vCard keeps the phone and the address too.
  const std::string viaVcard = RecordOf(dir.read("from_abook.vcf/QNT1.DBF"), 464, 1);
  EXPECT_EQ(viaVcard.substr(size_t(FieldOffset(Street1)), 9), "1 Main St");
  EXPECT_EQ(viaVcard.substr(size_t(FieldOffset(Phone1)), 10), "8005551234");
  // The extension left as part of the phone text, "(800) 555-1234 ext. 12", and the import has to
  // split it off again.
  EXPECT_EQ(viaVcard.substr(size_t(FieldOffset(Ext1)), 2), "12");
}

}  // namespace
