/*
 * Builds the guard from the steps of the running program, followed by those of the other programs
 * that write the data folder.
 */
#include "app/data_folder_guard.h"

#include <vector>

#include "app/kvlfetch_program.h"
#include "app/kvlprep_program.h"
#include "prep/unfinished_steps.h"

namespace kvl::app {

std::unique_ptr<platform::StepGuard> DataFolderGuard(const Program& program, platform::Host& host,
                                                     platform::Drive& drive) {
  // Every program that writes the data folder.
  static const Program kWriters[] = {KvlfetchProgram(), KvlprepProgram()};
  std::vector<prep::ProgramSteps> programs = {{program.name, program.tables}};
  // Compared by name, so the running program is not listed twice when it is a writer itself.
  for (const Program& writer : kWriters)
    if (writer.name != program.name) programs.push_back({writer.name, writer.tables});
  return std::make_unique<prep::UnfinishedSteps>(drive, host, std::move(programs));
}

}  // namespace kvl::app
