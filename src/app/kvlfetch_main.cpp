// kvlfetch, the download program.
#include "app/kvlfetch_program.h"

int main(int argc, char** argv) { return kvl::app::Run(kvl::app::KvlfetchProgram(), argc, argv); }
