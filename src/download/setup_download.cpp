#include "download/setup_download.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "download/kvlf2setup20.h"
#include "formats/files.h"
#include "platform/convert.h"
#include "platform/record_file.h"
#include "platform/table_size.h"
#include "platform/text_file.h"
#include "records/kinds.h"

namespace kvl::download {

namespace files = formats::files;

using platform::DecimalText;
using platform::DosPath;
using records::kStoredKinds;

namespace {

// The raw record file of a stored kind.
std::string_view RawFile(const records::StoredKind& kind) {
  return files::kRawFiles[static_cast<std::size_t>(kind.slot - 1)];
}

constexpr const char* kSoftwareId = "UNKNOWN";
constexpr std::string_view kDataKinds = "TOKURACEDIFNBLDNSLOPYSCHHOSN";
constexpr std::string_view kFromTime = "20230101000000";
constexpr std::int32_t kOption = 3;
constexpr std::int32_t kBufferSize = 120000;

constexpr std::int32_t kEndOfData = 0;
constexpr std::int32_t kReadAgain = -1;
constexpr std::int32_t kReopen = -403;

// The nine raw files of one read loop, each with its kind's working storage
// and the record number of its last stored record.
class RawFiles {
 public:
  struct Slot {
    const records::StoredKind* kind = nullptr;
    std::optional<records::StorePlan> plan;
    std::optional<platform::RecordFile> file;
    records::FieldList fields;
    std::string record;
    std::int32_t count = 0;
    std::string unusable;  // why the file takes no record, when it does not
    // Why the first record of this kind that could not be stored was lost.
    std::string lost;
  };

  explicit RawFiles(platform::Drive& drive) {
    for (std::size_t i = 0; i < kStoredKinds.size(); ++i) {
      Slot& slot = slots_[i];
      slot.kind = &kStoredKinds[i];
      slot.plan.emplace(*slot.kind->layout);
      auto file = platform::RecordFile::Open(drive, DosPath(RawFile(*slot.kind)), slot.kind->recordLength);
      if (!file) {
        slot.unusable = file.why();
        continue;
      }
      // A file that could not be deleted is continued after its last record.
      // One whose count does not fit takes no record: read as 0, it would
      // be overwritten from its first.
      auto count = platform::Count32(file->Count(), DosPath(RawFile(*slot.kind)).Spelling());
      if (!count) {
        slot.unusable = count.why();
        continue;
      }
      slot.count = *count;
      slot.file.emplace(std::move(*file));
    }
  }

  // The slot of a stored kind, or null for any other record.
  Slot* Find(std::string_view recordKind) {
    for (Slot& s : slots_)
      if (s.kind->kind == recordKind) return &s;
    return nullptr;
  }

  void Store(Slot& slot, std::string_view delivered) {
    if (slot.count == std::numeric_limits<std::int32_t>::max()) {
      // The next record number does not fit: storing would overwrite the last.
      Lose(slot, platform::Count32(std::int64_t{slot.count} + 1, DosPath(RawFile(*slot.kind)).Spelling()).why());
      return;
    }
    ++slot.count;
    slot.plan->Store(delivered, slot.fields, slot.record);
    // A record that fails to be written keeps its number: the next one of the
    // kind goes after it.
    if (!slot.file) {
      Lose(slot, slot.unusable);
    } else if (platform::Status wrote = slot.file->Write(slot.count, slot.record); !wrote) {
      Lose(slot, wrote.why());
    }
  }

  // Closes in the order of the slots from 9 down to 1.
  void Close() {
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
      if (!it->file) continue;
      if (platform::Status closed = it->file->Close(); !closed) Lose(*it, closed.why());
      it->file.reset();
    }
  }

  // Why each file that lost records lost them, in the order of the slots.
  void Lost(std::vector<std::string>& out) const {
    for (const Slot& s : slots_)
      if (!s.lost.empty()) out.push_back(s.lost);
  }

 private:
  static void Lose(Slot& slot, const std::string& why) {
    if (slot.lost.empty()) slot.lost = why;
  }

  std::array<Slot, kStoredKinds.size()> slots_;
};

// The market-transaction lines of one read loop, through one buffered stream
// that is opened at the first line.
class HsLines {
 public:
  explicit HsLines(platform::Drive& drive) : drive_(drive) {}

  void Append(std::string_view delivered) {
    if (!writer_) {
      auto writer = platform::TextWriter::Append(drive_, DosPath(files::kHsRaw));
      if (!writer) {
        Lose(writer.status());  // this line is passed over; the next one tries again
        return;
      }
      writer_.emplace(std::move(*writer));
    }
    // The record carries its own CR LF.
    Lose(writer_->Write(delivered));
  }

  void Close() {
    if (writer_) Lose(writer_->Close());
    writer_.reset();
  }

  void Lost(std::vector<std::string>& out) const {
    if (!lost_.empty()) out.push_back(lost_);
  }

 private:
  void Lose(const platform::Status& status) {
    if (!status && lost_.empty()) lost_ = status.why();
  }

  platform::Drive& drive_;
  std::optional<platform::TextWriter> writer_;
  std::string lost_;  // why the first line that could not be stored was lost
};

// Steps 3 to 10, from the client's initialisation to the end of reading;
// returns where the download goes on to close the client. Why each file that
// lost records lost them is added to `lost`.
void InitOpenAndRead(KVLF1SETUP20& form, std::vector<std::string>& lost) {
  platform::Host& host = form.host();
  jvlink::Client& client = form.JVLink1;

  // A call that cannot be made leaves no code to act on: only a code the
  // client returned leads to a message.
  if (const auto init = client.JVInit(kSoftwareId); init && *init != 0)
    host.MessageBox("JVInitエラー。RC=" + DecimalText(*init));

  std::string dataKinds(kDataKinds);
  std::string fromTime(kFromTime);
  std::int32_t readCount = 0;
  std::string lastFileTimestamp;
  if (const auto open = client.JVOpen(dataKinds, fromTime, kOption, readCount, form.DownloadCount, lastFileTimestamp);
      open && *open < 0) {
    host.MessageBox("JVOpenエラー。RC=" + DecimalText(*open));
    return;
  }
  if (readCount == 0) {
    host.MessageBox("該当するデータがありません。");
    return;
  }
  if (form.DownloadCount != 0) {
    form.DialogResult = 0;
    KVLF2SETUP20 progress(host, form);
    host.ShowModal(progress);
    if (form.DialogResult == -1) return;
  }

  std::string buffer(kBufferSize, '\0');
  std::int32_t size = kBufferSize;
  std::string fileName;
  RawFiles raw(form.drive());
  HsLines hs(form.drive());
  auto finish = [&] {
    raw.Close();
    hs.Close();
    raw.Lost(lost);
    hs.Lost(lost);
  };
  if (readCount < 0) {
    finish();
    return;
  }
  for (;;) {
    const auto read = client.JVRead(buffer, size, fileName);
    if (!read) {
      // No code came back: the previous one must not be acted on again.
      finish();
      host.MessageBox("JVReadエラー。 RC=");
      return;
    }
    const std::int32_t code = *read;
    if (code > 0) {
      const std::string_view kind = std::string_view(buffer).substr(0, 2);
      if (RawFiles::Slot* slot = raw.Find(kind)) {
        raw.Store(*slot, buffer);
      } else if (kind == "HS") {
        hs.Append(buffer);
      }
    } else if (code == kReadAgain) {
    } else if (code == kEndOfData) {
      finish();
      return;
    } else if (code == kReopen) {
      // The reopened download reads on into the same files and numbers.
      (void)client.DeleteFile(fileName);
      (void)client.Close();
      (void)client.JVOpen(dataKinds, fromTime, kOption, readCount, form.DownloadCount, lastFileTimestamp);
    } else {
      finish();
      host.MessageBox("JVReadエラー。 RC=" + DecimalText(code));
      return;
    }
  }
}

}  // namespace

void SetupDownload(KVLF1SETUP20& form) {
  platform::Drive& drive = form.drive();
  // Every press starts from nothing; a file that is not there is passed over.
  for (const records::StoredKind& kind : kStoredKinds) (void)drive.Delete(DosPath(RawFile(kind)));
  if (auto hs = platform::TextWriter::Create(drive, DosPath(files::kHsRaw))) (void)hs->Close();

  std::vector<std::string> lost;
  InitOpenAndRead(form, lost);
  (void)form.JVLink1.Close();
  form.Text1.SetText("終了");

  // Records that could not be stored would otherwise vanish without a word.
  if (!drive.FolderExists(DosPath(files::kDataFolder))) {
    form.host().MessageBox("フォルダがありません: " + DosPath(files::kDataFolder).Spelling());
  } else if (!lost.empty()) {
    std::string text;
    for (const std::string& line : lost) text += (text.empty() ? "" : "\n") + line;
    form.host().MessageBox(text);
  }
}

}  // namespace kvl::download
