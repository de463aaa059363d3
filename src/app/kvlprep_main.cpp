// kvlprep, the preparation program.
#include "app/program.h"
#include "conversion/main_form.h"

int main(int argc, char** argv) {
  kvl::app::Program program;
  program.name = "kvlprep";
  program.startForm = [](kvl::platform::Host& host, kvl::platform::Drive& drive) -> std::unique_ptr<kvl::platform::Form> {
    return std::make_unique<kvl::conversion::FormKVLQM7DPROJECTSETUP2019>(host, drive);
  };
  return kvl::app::Run(program, argc, argv);
}
