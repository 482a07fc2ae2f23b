/*
 * Hands the command line to run_sim and returns its exit code.
 */
#include "app/sim_runner.h"

int main(int argc, char** argv) { return db::run_sim(argc, argv); }
