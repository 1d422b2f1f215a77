/*
 * Hands the arguments to convertMain and returns its exit code.
 */
#include "app/convert_main.h"

int main(int argc, char** argv) { return convertMain(argc, argv); }
