// The conversion of a comma-separated log into a LAS file beside it, followed by its plot.
#include <iostream>

#include "log_plot.h"

int ftype_csv() {
    std::cout << "CSV Error" << std::endl;
    std::cout << "('not built yet',)" << std::endl;
    return 1;
}
