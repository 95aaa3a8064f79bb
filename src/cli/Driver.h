// The driver: reads the command line, picks the mode's row (Modes.h), runs its front end, and
// reports any error that ends it, in one place.
#ifndef RAEVAL_DRIVER_H
#define RAEVAL_DRIVER_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// The whole program on the arguments and streams given; returns the exit code. argv[0] is
// the name the usage line gives the program. errorIsTerminal: whether err is a terminal.
int RunProgram(int argc, char* argv[], std::istream& in, std::ostream& out, std::ostream& err,
               bool errorIsTerminal);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
