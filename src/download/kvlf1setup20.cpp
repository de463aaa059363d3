#include "download/kvlf1setup20.h"

#include "download/hs_check.h"
#include "download/setup_download.h"

namespace kvl::download {

KVLF1SETUP20::KVLF1SETUP20(platform::Host& host, platform::Drive& drive, std::unique_ptr<jvlink::Client> client)
    : KVLF1SETUP20(host, drive, *client) {
  ownedClient_ = std::move(client);
}

KVLF1SETUP20::KVLF1SETUP20(platform::Host& host, platform::Drive& drive, jvlink::Client& client)
    : Form(host, "KVLF1SETUP20", "KVLF1C：メイン"),
      Command1(*this, "Command1", "設定", "settings"),
      Command2(*this, "Command2", "2013年1月1日セットアップ", "setup"),
      Command3(*this, "Command3", "HSチェック", "hs-check"),
      Text1(*this, "Text1", "", true),
      Label1(*this, "Label1", client.SourceText()),
      JVLink1(client),
      drive_(drive) {
  Command1.onClick = [this] { Settings(); };
  Command1.SetGuarded(false);  // the client's settings are not in the data folder
  Command2.onClick = [this] { SetupDownload(*this); };
  Command3.onClick = [this] { HsCheck(*this); };
}

void KVLF1SETUP20::Settings() {
  // A settings call that cannot be made has not set anything either.
  const auto result = JVLink1.SettingsDialog();
  if (!result || *result == -1) {
    host().MessageBox("エラーのためJV-Linkの設定に失敗しました。");
    // What comes after the settings counts on them.
    host().CountRefused();
  }
  Label1.SetCaption(JVLink1.SourceText());
}

}  // namespace kvl::download
