#include "vireosp/ui/Program.h"

int main(int argc, char** argv) {
    return vireosp::program_main(argc, argv);
}
