/*
 * Hands the arguments after the program name to runQrnbind and returns its exit code.
 */
#include <iostream>

#include "tools/qrnbind/cli.h"

int main(int argc, char** argv) {
  return qrn::bind::runQrnbind(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
