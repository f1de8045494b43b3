#include "vireo/tools/ConPipe.h"

int main(int argc, char** argv) {
    return conpipe::run(argc, argv);
}
