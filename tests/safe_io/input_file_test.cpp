// Reading an input whole and within bounds: what is not a regular file is
// refused at once, whatever it would do to a reader (wait for a writer for
// good, never end), and so is a file beyond any sounding's size.
#include "safe_io/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

namespace kestrava {
namespace {

namespace fs = std::filesystem;

class InputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kestrava-input-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(InputFile, ARegularFileIsReadByteForByte) {
  const std::string bytes("3\n1 10 0\r\n\0x\xff", 13);
  std::ofstream(Path("data.txt"), std::ios::binary) << bytes;
  std::ofstream(Path("empty.txt"), std::ios::binary).flush();
  EXPECT_EQ(ReadSoundingInput(Path("data.txt")).text, bytes);
  EXPECT_FALSE(ReadSoundingInput(Path("data.txt")).refusal);
  EXPECT_EQ(ReadSoundingInput(Path("empty.txt")).text, "");
  EXPECT_FALSE(ReadSoundingInput(Path("empty.txt")).refusal);
  EXPECT_EQ(ReadSoundingInput(Path("missing.txt")).refusal, "No such file or directory");
}

// The window reads a workbook as the text of its first sheet, naming the
// sheet; a workbook it cannot read is refused as a file is, text read as ever.
TEST_F(InputFile, AWorkbookIsReadAsItsSheetsText) {
  const std::string workbooks = KESTRAVA_WORKBOOKS;
  const SoundingBytes book = ReadSoundingText(workbooks + "/sounding.ods");
  EXPECT_FALSE(book.refusal);
  EXPECT_EQ(book.note, "OpenDocument spreadsheet (.ods), sheet 'Field' (1 of 2)");
  EXPECT_NE(book.text.find("\"AB/2\",\"rhoa\""), std::string::npos) << book.text;
  const SoundingBytes notes = ReadSoundingText(workbooks + "/sounding.ods", "Notes");
  EXPECT_EQ(notes.note, "OpenDocument spreadsheet (.ods), sheet 'Notes' (2 of 2)");
  const SoundingBytes broken = ReadSoundingText(workbooks + "/formula-without-value.ods");
  EXPECT_EQ(broken.refusal, "sheet 'Data', cell B2: a formula without a stored value; open the workbook in a "
                            "spreadsheet program and save it");
  EXPECT_EQ(broken.text, "");
  std::ofstream(Path("data.csv"), std::ios::binary) << "ab2,rhoa\n1,40\n";
  const SoundingBytes text = ReadSoundingText(Path("data.csv"));
  EXPECT_EQ(text.text, "ab2,rhoa\n1,40\n");
  EXPECT_EQ(text.note, "");
  EXPECT_EQ(ReadSoundingText(Path("missing.xlsx")).refusal, "No such file or directory");
}

// Opening a FIFO for reading waits for a writer: the refusal must come
// before any writer does. Should it not, the guard plays the writer once, so
// the test fails instead of hanging.
TEST_F(InputFile, AFifoIsRefusedAtOnceWithoutWaitingForAWriter) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::future<SoundingBytes> read = std::async(std::launch::async, [&fifo] { return ReadSoundingInput(fifo); });
  if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "reading a FIFO waited for a writer";
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  EXPECT_EQ(read.get().refusal, "fifo is not a regular file (a FIFO)");
}

TEST_F(InputFile, DevicesAndFoldersAreRefusedNamingWhatTheyAre) {
  EXPECT_EQ(ReadSoundingInput("/dev/zero").refusal, "zero is not a regular file (a character device)");
  EXPECT_EQ(ReadSoundingInput(dir.string()).refusal,
            dir.filename().string() + " is not a regular file (a folder)");
}

TEST_F(InputFile, AFileBeyondAnySoundingsSizeIsRefusedNamingItsSize) {
  // Sparse: it takes no room on the disk and no time to make.
  const std::string big = Path("big.txt");
  std::ofstream(big).flush();
  fs::resize_file(big, std::size_t{100} << 20);
  EXPECT_EQ(ReadSoundingInput(big).refusal, "it holds 100.0 MiB, more than the 64.0 MiB any sounding file is read to");
}

TEST(NonRegularFileRefusal, AllowsWhatIsMissingOrRegular) {
  EXPECT_EQ(NonRegularFileRefusal("/nonexistent/new.kestrava"), "");
  EXPECT_EQ(NonRegularFileRefusal("/proc/self/exe"), "");
  EXPECT_EQ(NonRegularFileRefusal("/dev/full"), "full is not a regular file (a character device)");
}

}  // namespace
}  // namespace kestrava
