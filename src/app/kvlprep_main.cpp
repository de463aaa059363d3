// kvlprep, the preparation program.
#include "app/kvlprep_program.h"

int main(int argc, char** argv) { return kvl::app::Run(kvl::app::KvlprepProgram(), argc, argv); }
