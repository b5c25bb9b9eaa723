// KT7 Accounting.
#include "shell/StartUp.h"

int main(int argc, char** argv)
{
    return kt7::shell::runProgram(argc, argv);
}
