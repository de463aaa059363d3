/*
 * Presses the download form's button against a scripted client, then checks the client's calls,
 * the messages, the stored files and the end text. A test first queues what the opens and reads
 * will answer, through Opens and Reads, and then calls Press, which returns when the whole
 * download is over. The client takes its answers in queue order and logs its calls, so an expected
 * call list fixes their order too. The raw files and the market file lie in the fixture's data
 * folder.
 */
#include "download/setup_download.h"

#include <gtest/gtest.h>

#include "download/kvlf2setup20.h"
#include "download_fixture.h"
#include "records/se.h"
#include "support/failing_delete.h"
#include "records/record_maker.h"

namespace kvl::download {
namespace {

using testing::Delivered;
using testing::Kind;
using Client = kvl::testing::ScriptedClient;
using Strings = std::vector<std::string>;

const std::string kInit = "JVInit(UNKNOWN)";
const std::string kOpen = "JVOpen(TOKURACEDIFNBLDNSLOPYSCHHOSN,20230101000000,3)";

class SetupDownloadTest : public testing::DownloadTest {
 protected:
  void Press() { form.Command2.Click(); }
  // Appends, and the client removes an answer once it is read: a second script in the same test
  // follows whatever the first left unread.
  void Reads(std::initializer_list<Client::Read> reads) { client.reads.insert(client.reads.end(), reads); }
  void ExpectEnded() {
    EXPECT_EQ(form.Text1.text(), "終了");
    ASSERT_FALSE(client.calls.empty());
    EXPECT_EQ(client.calls.back(), "Close");
  }
};

TEST_F(SetupDownloadTest, WithNothingToDownloadReadsAtOnce) {
  const std::string ra = Delivered(Kind("RA"), 'a');
  const std::string se = Delivered(Kind("SE"), 'b');
  Opens(2, 0);
  // A result of -1 stores nothing and does not stop the loop, while 0 ends it; the four answers
  // therefore make four JVRead calls around two stored records.
  Reads({Client::Record(ra), Client::Result(-1), Client::Record(se), Client::Result(0)});
  Press();
  EXPECT_EQ(host.modalShown, 0);
  EXPECT_EQ(client.calls, (Strings{kInit, kOpen, "JVRead", "JVRead", "JVRead", "JVRead", "Close"}));
  EXPECT_EQ(client.firstReadBufferSize, 120000u);
  EXPECT_EQ(client.firstReadSize, 120000);
  EXPECT_TRUE(client.firstReadBufferAllNul);
  EXPECT_EQ(RawBytes("RA"), ra);
  EXPECT_EQ(RawBytes("SE"), se);
  EXPECT_TRUE(host.messages.empty());
  ExpectEnded();
}

TEST_F(SetupDownloadTest, CancelLeavesTheFilesEmptyAndReadsNothing) {
  // Old contents everywhere, so that the end states can only come from this press: the raw files
  // are deleted, while the market file stays but is emptied.
  for (const auto& k : records::kStoredKinds) kvl::testing::WriteBytes(Raw(k.kind), "old records");
  kvl::testing::WriteBytes(Hs(), "old lines\r\n");
  Opens(5, 3);
  // Polls get 0, below the 3 downloads announced, so the progress form does not finish by itself
  // and the cancel on tick 2 ends it.
  client.defaultStatus = 0;
  host.onModalTick = [](platform::Form& progress, int tick) {
    if (tick == 2) static_cast<KVLF2SETUP20&>(progress).Command1.Click();
  };
  Reads({Client::Record(Delivered(Kind("SE"), 'x'))});
  Press();
  EXPECT_EQ(host.modalShown, 1);
  EXPECT_EQ(form.DialogResult, -1);
  EXPECT_EQ(client.Count("Cancel"), 1u);
  EXPECT_EQ(client.Count("JVRead"), 0u);
  for (const auto& k : records::kStoredKinds) EXPECT_FALSE(std::filesystem::exists(Raw(k.kind))) << k.kind;
  ASSERT_TRUE(std::filesystem::exists(Hs()));
  EXPECT_EQ(kvl::testing::ReadBytes(Hs()), "");
  EXPECT_TRUE(host.messages.empty());
  ExpectEnded();
}

// The paths that end before reading: each shows its messages, in order, and
// still closes the client and shows "終了".
TEST_F(SetupDownloadTest, EndsBeforeReadingWithTheClientsCodes) {
  // The open's codes without its timestamp text: GCC 12 takes a string in
  // a table like this one for uninitialized.
  struct OpenCodes {
    Client::Code result;
    std::int32_t readCount = 0, downloadCount = 0;
  };
  struct Case {
    const char* name;
    Client::Code init;
    OpenCodes open;
    Strings messages;
  };
  // A failed init does not prevent the open, so -101 followed by -1 gives two messages. After a
  // successful open the read count decides: 0 says there is no data even with 4 downloads
  // announced, and -2 ends without a message.
  const std::vector<Case> cases = {
      {"init and open fail", -101, {-1, 3, 0}, {"JVInitエラー。RC=-101", "JVOpenエラー。RC=-1"}},
      {"init fails, nothing to read", -101, {0, 0, 0}, {"JVInitエラー。RC=-101", "該当するデータがありません。"}},
      {"no data", 0, {0, 0, 4}, {"該当するデータがありません。"}},
      // A call that cannot be made returns no code: nothing from an earlier
      // call is shown again as its failure.
      {"client cannot be called", std::nullopt, {std::nullopt}, {"該当するデータがありません。"}},
      {"init fails, open cannot be made", -101, {std::nullopt}, {"JVInitエラー。RC=-101", "該当するデータがありません。"}},
      {"negative read count", 0, {0, -2, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, and both logs only grow, so messages and client start anew for
    // each.
    host.messages.clear();
    client = Client();
    client.init.push_back(c.init);
    client.opens.push_back({c.open.result, c.open.readCount, c.open.downloadCount});
    Press();
    EXPECT_EQ(host.messages, c.messages);
    EXPECT_EQ(client.Count("JVRead"), 0u);
    EXPECT_EQ(host.modalShown, 0);
    // Init, open and close: the open and the close are attempted even when init failed or could
    // not be called.
    EXPECT_EQ(client.calls.size(), 3u);
    ExpectEnded();
  }
}

TEST_F(SetupDownloadTest, EveryKindGoesToItsOwnFileInDeliveryOrder) {
  std::vector<Client::Read> reads;
  std::map<std::string_view, std::string> expected;
  // Two records of each stored kind, interleaved with the other kinds; only
  // an exact kind is stored.
  for (char mark : {'p', 'q'}) {
    for (const auto& k : records::kStoredKinds) {
      const std::string delivered = Delivered(k, mark);
      reads.push_back(Client::Record(delivered));
      // Stored bytes may differ from the delivered ones, so the expectation goes through the
      // kind's layout, appended in delivery order.
      expected[k.kind] += records::testing::Store(*k.layout, delivered);
      reads.push_back(Client::Record(Delivered("ra", 1272, mark)));
      reads.push_back(Client::Record(Delivered("O1", 300, mark)));
      reads.push_back(Client::Result(-1));
    }
    reads.push_back(Client::Record("S"));
  }
  const std::string hs1 = Delivered("HS", 200, 'h');
  const std::string hs2 = Delivered("HS", 200, 'i');
  // Lands before the first -1, after a stored record and two ignored ones, so market lines are
  // mixed in among the raw records.
  reads.insert(reads.begin() + 3, Client::Record(hs1));
  reads.push_back(Client::Record(hs2));
  reads.push_back(Client::Result(0));
  Opens(3);
  client.reads.assign(reads.begin(), reads.end());
  Press();
  for (const auto& k : records::kStoredKinds) {
    EXPECT_EQ(RawBytes(k.kind).size(), 2u * static_cast<std::size_t>(k.recordLength)) << k.kind;
    EXPECT_EQ(RawBytes(k.kind), expected[k.kind]) << k.kind;
  }
  // RA, SE and BN are stored as delivered.
  EXPECT_EQ(RawBytes("SE"), Delivered(Kind("SE"), 'p') + Delivered(Kind("SE"), 'q'));
  EXPECT_EQ(kvl::testing::ReadBytes(Hs()), hs1 + hs2);
  EXPECT_TRUE(host.messages.empty());
  ExpectEnded();
}

TEST_F(SetupDownloadTest, AReopenReadsOnIntoTheSameFiles) {
  const std::string se1 = Delivered(Kind("SE"), '1'), se2 = Delivered(Kind("SE"), '2');
  Opens(2, 0);
  // The second open announces files to download; the progress form is not
  // shown for it.
  Opens(1, 4);
  // -403 names a file: it is deleted, the client is closed and opened again without a new init,
  // and reading goes on. The stored files are not emptied in between, so the second record follows
  // the first.
  Reads({Client::Record(se1), Client::Result(-403, "F2"), Client::Record(se2), Client::Result(0)});
  Press();
  EXPECT_EQ(client.calls, (Strings{kInit, kOpen, "JVRead", "JVRead", "DeleteFile(F2)", "Close", kOpen, "JVRead",
                                   "JVRead", "Close"}));
  EXPECT_EQ(host.modalShown, 0);
  EXPECT_EQ(RawBytes("SE"), se1 + se2);
  ExpectEnded();
}

TEST_F(SetupDownloadTest, AReadFailureKeepsTheRecordsStoredBeforeIt) {
  struct Case {
    const char* name;
    Client::Code failure;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"failure code", -3, "JVReadエラー。 RC=-3"},
      {"read call cannot be made", std::nullopt, "JVReadエラー。 RC="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    client = Client();
    const std::string se = Delivered(Kind("SE"), 's'), ra = Delivered(Kind("RA"), 'r');
    Opens(1);
    // The last record stays queued. In the second case each file again holds one record, since a
    // press does not add to what the one before it stored.
    Reads({Client::Record(se), Client::Record(ra), Client::Result(c.failure), Client::Record(se)});
    Press();
    EXPECT_EQ(host.messages, Strings{c.message});
    EXPECT_EQ(client.reads.size(), 1u);  // the loop ended there
    EXPECT_EQ(RawBytes("SE"), se);
    EXPECT_EQ(RawBytes("RA"), ra);
    ExpectEnded();
  }
}

TEST_F(SetupDownloadTest, AFailedDownloadStillReads) {
  const std::string se = Delivered(Kind("SE"), 's');
  Opens(2, 2);
  // The poll of -201 ends the progress form with a message, but DialogResult is 0 rather than the
  // cancel's -1, and so the reading follows.
  client.status = {0, -201};
  Reads({Client::Record(se), Client::Result(0)});
  Press();
  EXPECT_EQ(host.modalShown, 1);
  EXPECT_EQ(host.messages, Strings{"ダウンロード失敗。RC=-201"});
  EXPECT_EQ(form.DialogResult, 0);
  EXPECT_EQ(RawBytes("SE"), se);
  ExpectEnded();
}

TEST_F(SetupDownloadTest, ACompletedDownloadReads) {
  const std::string se = Delivered(Kind("SE"), 's');
  Opens(2, 2);
  // The third poll reaches the 2 downloads announced, which ends the form without a message.
  client.status = {0, 1, 2};
  Reads({Client::Record(se), Client::Result(0)});
  Press();
  EXPECT_EQ(client.Count("Status"), 3u);
  EXPECT_EQ(RawBytes("SE"), se);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SetupDownloadTest, EachPressStartsFromEmptyFiles) {
  const std::string a = Delivered(Kind("SE"), 'a'), b = Delivered(Kind("SE"), 'b');
  const std::string hs = Delivered("HS", 200, 'h');
  Opens(1);
  // Two records and a market line first, then one record: a file merely overwritten from its start
  // would keep the second old record, and the market file must be emptied although the second
  // press delivers no line for it.
  Reads({Client::Record(a), Client::Record(a), Client::Record(hs), Client::Result(0)});
  Press();
  Opens(1);
  Reads({Client::Record(b), Client::Result(0)});
  Press();
  EXPECT_EQ(RawBytes("SE"), b);
  EXPECT_EQ(kvl::testing::ReadBytes(Hs()), "");
}

TEST_F(SetupDownloadTest, RecordsThatCannotBeStoredAreReported) {
  // A folder where the entry file and the market file belong.
  std::filesystem::create_directory(Raw("SE"));
  std::filesystem::create_directory(Hs());
  const std::string ra = Delivered(Kind("RA"), 'r');
  Opens(1);
  Reads({Client::Record(Delivered(Kind("SE"), 's')), Client::Record(ra), Client::Record(Delivered("HS", 200, 'h')),
         Client::Result(0)});
  Press();
  EXPECT_EQ(RawBytes("RA"), ra);
  // One message holds a line per file, and the kind that can be stored is still written.
  EXPECT_EQ(host.messages,
            Strings{"開けませんでした: C:\\KVLQM7DPROJECT\\SE20200101.dat（フォルダです）\n"
                    "書き込めませんでした: C:\\KVLQM7DPROJECT\\HS20200101.dat（フォルダです）"});
  ExpectEnded();
}

// A raw file that could not be deleted is continued after its last record;
// one whose count does not fit 32 bits takes no record rather than being
// overwritten from its first.
TEST_F(SetupDownloadTest, ARawFileWithTooManyRecordsIsReportedAndKept) {
  kvl::testing::WriteBytes(Raw("SE"), "");
  // 2^31 is 2147483648, one more than a signed 32-bit count can hold.
  const std::uintmax_t records = std::uintmax_t{1} << 31;  // a sparse file
  std::filesystem::resize_file(Raw("SE"), records * records::se::kLength);
  // Has to outlive the press, which starts by deleting the raw files.
  kvl::testing::FailingDelete failing("SE20200101.dat");
  Opens(1);
  Reads({Client::Record(Delivered(Kind("SE"), 's')), Client::Result(0)});
  Press();
  EXPECT_EQ(host.messages, Strings{"レコードが多すぎます: C:\\KVLQM7DPROJECT\\SE20200101.dat（2147483648 件、"
                                   "扱えるのは 2147483647 件まで）"});
  EXPECT_EQ(std::filesystem::file_size(Raw("SE")), records * records::se::kLength);
  std::ifstream in(Raw("SE"), std::ios::binary);
  // Filled with 'x' so that a failed read cannot pass for the file's zero bytes.
  std::string first(16, 'x');
  in.read(first.data(), 16);
  EXPECT_EQ(first, std::string(16, '\0'));
  ExpectEnded();
}

TEST_F(SetupDownloadTest, AMissingDataFolderIsReported) {
  std::filesystem::remove(Folder());
  Opens(1);
  Reads({Client::Record(Delivered(Kind("SE"), 's')), Client::Result(0)});
  Press();
  // The folder is named once, and the download does not create it.
  EXPECT_EQ(host.messages, Strings{"フォルダがありません: C:\\KVLQM7DPROJECT\\"});
  EXPECT_FALSE(std::filesystem::exists(Folder()));
  ExpectEnded();
}

}  // namespace
}  // namespace kvl::download
