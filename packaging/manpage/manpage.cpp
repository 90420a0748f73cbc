// plowpark_manpage FILE VERSION DATE: writes the manual page plowpark(6) from the text --help
// prints.
#include <fstream>
#include <iostream>

#include "app/cli/cli_options.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: plowpark_manpage FILE VERSION DATE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << plow::ManPage(argv[2], argv[3]);
    out.close();
    if (!out) {
        std::cerr << "plowpark_manpage: " << argv[1] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
