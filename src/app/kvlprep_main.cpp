// kvlprep, the preparation program.
#include "app/program.h"
#include "conversion/main_form.h"
#include "expanded/expanded_form.h"

int main(int argc, char** argv) {
  kvl::app::Program program;
  program.name = "kvlprep";
  program.startForm = [](kvl::platform::Host& host, kvl::platform::Drive& drive) -> std::unique_ptr<kvl::platform::Form> {
    return std::make_unique<kvl::conversion::FormKVLQM7DPROJECTSETUP2019>(host, drive,
                                                                          kvl::expanded::FormKVLQM7DEXPDSETUP2019::Create);
  };
  program.otherForms = [](kvl::platform::Host& host, kvl::platform::Drive& drive, kvl::platform::Form&) {
    std::vector<std::unique_ptr<kvl::platform::Form>> forms;
    forms.push_back(kvl::expanded::FormKVLQM7DEXPDSETUP2019::Create(host, drive));
    return forms;
  };
  return kvl::app::Run(program, argc, argv);
}
