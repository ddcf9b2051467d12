/*
 * Hands the process arguments to Sys_Main, which does not return.
 */
#include "host/system.h"

int main(int argc, char** argv) {
    Sys_Main(argc, argv);
}
