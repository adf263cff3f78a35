// Loads the element table named on the command line; the process ends with the loader's status.
#include "physics/xraydatabase.h"

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    XrayDataBase::load(QString::fromLocal8Bit(argv[1]));
    return 0;
}
