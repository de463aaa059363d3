/*
 * Describes kvlfetch to its front ends; the replay client is created only when the start form is
 * built, and that form then owns it.
 */
#include "app/kvlfetch_program.h"

#include "download/kvlf1setup20.h"
#include "download/kvlf2setup20.h"
#include "jvlink/replay_client.h"

namespace kvl::app {

Program KvlfetchProgram() {
  Program program;
  program.name = "kvlfetch";
  program.clientSettings = platform::StepTrigger{download::KVLF1SETUP20::Table().form, "Command1"};
  program.startForm = [](platform::Host& host, platform::Drive& drive) -> std::unique_ptr<platform::Form> {
    auto places = jvlink::ReplayClient::DefaultPlaces();
    // Added before the places are moved into the client, so it is built knowing the drive's root.
    places.keepOut.push_back(drive.root());
    auto client = std::make_unique<jvlink::ReplayClient>(host, std::move(places));
    return std::make_unique<download::KVLF1SETUP20>(host, drive, std::move(client));
  };
  program.tables = {&download::KVLF1SETUP20::Table(), &download::KVLF2SETUP20::Table()};
  return program;
}

}  // namespace kvl::app
