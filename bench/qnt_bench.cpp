// QNT over large files: a View search for the last contact, a List of all to
// a file, a Purge and a Delete, beside a sequential read of the same files
// in large blocks; and each change of one contact or message (Add, Change,
// Take message, message delete, Delete of the second or the last contact)
// at 100 and at 10,000 contacts, its commits to the disk included. Each runs for several file sizes so that the growth shows. Purge and
// Delete of 10,000 contacts and 900 messages also run with the commits to
// the disk left out, so their ratio shows what the fsyncs of a change add.
// ListFloor and PurgeFloor are what the same reads and writes cost with no
// work between them, the floors of a List and of a Purge without commits:
//   ninja -C build qnt_bench && build/bench/qnt_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "console/headless.h"
#include "dos/dos.h"
#include "dos/dospath.h"
#include "qnt/config.h"
#include "qnt/contacts.h"
#include "qnt/files.h"
#include "qnt/messages.h"
#include "qnt/qnt.h"
#include "tests/support/tempdir.h"

namespace hl = console::headless;

// Set, fsync does nothing (qnt_commit.cpp).
extern bool SkipCommit;

namespace {

std::string Padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

std::string CompanyName(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "Company%05d", k);
  return name;
}

// Contacts 1..n with 9 messages per 100 contacts (900 for 10,000): every
// third contact from the start has three, the oldest dated 1989.
struct DataSet {
  std::string contacts, heads, messages;
};

DataSet MakeData(int n) {
  DataSet d;
  const int withMessages = n * 3 / 100;
  for (int k = 1; k <= n; ++k) {
    d.contacts += Padded(CompanyName(k), 350) + Padded("Springfield", 26) + std::string(88, ' ');
    const int first = k <= withMessages ? 3 * k - 2 : 0;
    d.heads += first ? Padded(std::to_string(first), 3) : "000";
  }
  for (int m = 1; m <= withMessages * 3; ++m) {
    const char* date = m % 3 == 1 ? "061589" : "031590";
    const std::string next = m % 3 == 0 ? "000" : Padded(std::to_string(m + 1), 3);
    d.messages += std::string(date) + "1030" + Padded("Message text", 250) + Padded("Bob", 50) + "0401901200" + next;
  }
  return d;
}

class Files {
 public:
  explicit Files(int n) : data_(MakeData(n)) {
    std::filesystem::current_path(dir_.path());
    setenv("DOS_CLOCK", "1990-03-15 10:30:00", 1);
    dos::resetDosState();
    Restore();
  }
  void Restore() const {
    dir_.write("QNT1.DBF", data_.contacts);
    dir_.write("QNT2.DBF", data_.heads);
    dir_.write("QNT3.DBF", data_.messages);
    // On the disk before a change is timed, whose commits would write
    // these bytes too.
    sync();
  }

 private:
  testsupport::TempDir dir_;
  DataSet data_;
};

void RunKeys(benchmark::State& state, const std::string& keys) {
  hl::start();
  hl::keys(keys, 0);
  const hl::RunResult r = hl::run([] { RunQnt(); });
  if (!r.failure.empty()) state.SkipWithError(r.failure.c_str());
}

// The three files read one record at a time, a seek-free read each (the
// floor the figures were first measured against).
void SequentialReadByRecord(benchmark::State& state) {
  Files files(int(state.range(0)));
  for (auto _ : state) {
    long bytes = 0;
    const struct {
      const char* name;
      uint16_t size;
    } all[] = {{"QNT1.DBF", ContactSize}, {"QNT2.DBF", HeadSize}, {"QNT3.DBF", MessageSize}};
    for (const auto& f : all) {
      DOSFILE file;
      ASSIGN(file, f.name);
      RESET(file, f.size);
      std::string record(f.size, ' ');
      const int32_t n = FILESIZE(file);
      for (int32_t i = 0; i < n; ++i) {
        BLOCKREAD(file, record.data(), 1);
        bytes += f.size;
      }
      CLOSE(file);
    }
    IORESULT();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetComplexityN(state.range(0));
}

// The floor: the three files read from start to end in blocks of 32 KB.
long ReadInBlocks(std::string& block) {
  long bytes = 0;
  for (const char* name : {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF"}) {
    DOSFILE file;
    ASSIGN(file, name);
    RESET(file, 1);
    uint16_t got = 0;
    do {
      BLOCKREAD(file, block.data(), uint16_t(block.size()), &got);
      bytes += got;
    } while (got == block.size());
    CLOSE(file);
  }
  return bytes;
}

// `text` written in blocks of 32 KB to a new file that then takes `name`.
void WriteInBlocks(const std::string& text, const char* name) {
  DOSFILE out;
  ASSIGN(out, "floor.new");
  REWRITE(out, 1);
  for (size_t at = 0; at < text.size(); at += 0x8000) {
    BLOCKWRITE(out, text.data() + at, uint16_t(std::min<size_t>(0x8000, text.size() - at)));
  }
  CLOSE(out);
  std::filesystem::rename("floor.new", name);
}

std::string FileText(const char* name) {
  DOSFILE file;
  ASSIGN(file, name);
  RESET(file, 1);
  std::string text(size_t(FILESIZE(file)), ' ');
  uint16_t got = 0;
  for (size_t at = 0; at < text.size(); at += got) {
    BLOCKREAD(file, text.data() + at, uint16_t(std::min<size_t>(0x8000, text.size() - at)), &got);
    if (got == 0) break;
  }
  CLOSE(file);
  return text;
}

void SequentialRead(benchmark::State& state) {
  Files files(int(state.range(0)));
  std::string block(0x8000, ' ');
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadInBlocks(block));
    IORESULT();
  }
  state.SetComplexityN(state.range(0));
}

void ViewLastContact(benchmark::State& state) {
  const int n = int(state.range(0));
  Files files(n);
  for (auto _ : state) RunKeys(state, "V" + CompanyName(n) + "\rYXE");
  state.SetComplexityN(n);
}

void ListAllToFile(benchmark::State& state) {
  Files files(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove("out.txt");
    state.ResumeTiming();
    RunKeys(state, "LFout.txt\r\r\rYE");
  }
  state.SetComplexityN(state.range(0));
}

// The floor of a List to a file: the files read as SequentialRead does and
// the listing's text (made once by List) written in blocks to a new file.
void ListFloor(benchmark::State& state) {
  Files files(int(state.range(0)));
  RunKeys(state, "LFout.txt\r\r\rYE");
  const std::string text = FileText("out.txt");
  std::string block(0x8000, ' ');
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadInBlocks(block));
    WriteInBlocks(text, "floor.txt");
    IORESULT();
  }
  state.counters["listing_bytes"] = double(text.size());
}

// The floor of a Purge without its commits to the disk: the files read, and
// the two that a Purge rebuilds written anew in blocks (their own bytes).
void PurgeFloor(benchmark::State& state) {
  Files files(int(state.range(0)));
  const std::string heads = FileText("QNT2.DBF"), messages = FileText("QNT3.DBF");
  std::string block(0x8000, ' ');
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadInBlocks(block));
    WriteInBlocks(messages, "QNT3.DBF");
    WriteInBlocks(heads, "QNT2.DBF");
    IORESULT();
  }
}

void Purge(benchmark::State& state) {
  Files files(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    files.Restore();
    state.ResumeTiming();
    RunKeys(state, "P01-01-1990E");
  }
  state.SetComplexityN(state.range(0));
}

void DeleteContact(benchmark::State& state) {
  const int n = int(state.range(0));
  Files files(n);
  for (auto _ : state) {
    state.PauseTiming();
    files.Restore();
    state.ResumeTiming();
    RunKeys(state, "D" + CompanyName(2) + "\rYYE");
  }
  state.SetComplexityN(n);
}

// ==== One change at 100 and at 10,000 contacts, with its commits ====
// Each should cost what it changes: the figures at 10,000 within 1.5x of
// those at 100.

// Runs a piece of QNT on the headless back-end with the keys.
void RunPiece(benchmark::State& state, const std::string& keys, const std::function<void()>& body) {
  hl::start();
  hl::keys(keys, 0);
  const hl::RunResult r = hl::run([&] {
    LoadConfig();
    body();
  });
  if (!r.failure.empty()) state.SkipWithError(r.failure.c_str());
}

// Contact k of the files made current, as a search would leave it.
void MakeCurrent(int k) {
  UnpackContact(RecordIn(FileText("QNT1.DBF"), ContactSize, k));
  CurrentRecord = k;
}

void AddOne(benchmark::State& state) {
  Files files(int(state.range(0)));
  for (auto _ : state)
    RunPiece(state, "", [] {
      for (std::string& f : Current) f.clear();
      Current[Company] = "Newco";
      CurrentRecord = 0;
      SaveContact();
    });
  state.SetComplexityN(state.range(0));
}

void ChangeOne(benchmark::State& state) {
  const int n = int(state.range(0));
  Files files(n);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MakeCurrent(n / 2);
    Current[Product] = "Product " + std::to_string(++round);
    state.ResumeTiming();
    RunPiece(state, "", [] { SaveContact(); });
  }
}

// A screen run on the first contact of files put back as they were before
// each run.
void OnFirstContact(benchmark::State& state, const std::string& keys, const std::function<void()>& piece) {
  Files files(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    files.Restore();
    MakeCurrent(1);
    state.ResumeTiming();
    RunPiece(state, keys, piece);
  }
}

void TakeOneMessage(benchmark::State& state) {
  OnFirstContact(state, "Bob\rCall back\r\r\r\r\rN", [] { TakeMessage(); });
}

void DeleteOneMessage(benchmark::State& state) {
  OnFirstContact(state, "D\rE", [] { BrowseMessages(); });
}

// The contact deleted: the second (the records after it move down), or
// the last.
void DeleteOne(benchmark::State& state, bool last) {
  const int n = int(state.range(0));
  Files files(n);
  for (auto _ : state) {
    state.PauseTiming();
    files.Restore();
    state.ResumeTiming();
    RunKeys(state, "D" + CompanyName(last ? n : 2) + "\rYYE");
  }
}
void DeleteSecondContact(benchmark::State& state) { DeleteOne(state, false); }
void DeleteLastContact(benchmark::State& state) { DeleteOne(state, true); }

// Purge and Delete with fsync left out.
void PurgeWithoutCommits(benchmark::State& state) {
  SkipCommit = true;
  Purge(state);
  SkipCommit = false;
}

void DeleteContactWithoutCommits(benchmark::State& state) {
  SkipCommit = true;
  DeleteContact(state);
  SkipCommit = false;
}

}  // namespace

BENCHMARK(PurgeWithoutCommits)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteContactWithoutCommits)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(SequentialReadByRecord)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(SequentialRead)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(ViewLastContact)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(ListAllToFile)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(ListFloor)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PurgeFloor)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Purge)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteContact)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(AddOne)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeOne)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TakeOneMessage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteOneMessage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteSecondContact)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteLastContact)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ListFloor)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ListAllToFile)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
