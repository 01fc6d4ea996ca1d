// Tovrenal: the physical development of a child under seven, at a glance.
#include "ui/start/program.h"

int main(int argc, char* argv[]) { return tovrenal::ui::run_program(argc, argv); }
