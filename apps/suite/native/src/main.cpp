/*
 * Hands the command line to the host's run function and exits with its result.
 */
#include "host/run.hpp"

int main(int argc, char** argv) { return vorne::host::run(argc, argv); }
