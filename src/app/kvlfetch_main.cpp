// kvlfetch, the download program.
#include "app/program.h"
#include "download/kvlfetch_program.h"

int main(int argc, char** argv) { return kvl::app::Run(kvl::download::KvlfetchProgram(), argc, argv); }
