// SPDX-License-Identifier: MIT
// Prints "wall run" (CurrentTime and RunClock readings, in days) for every line read on stdin.
#include <cstdio>
#include <iostream>
#include <string>

#include "time/clock.h"

int main() {
    horae::WallClock wall;
    horae::RunClock run;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::printf("%.10f %.10f\n", wall.Now(), run.Now());
        std::fflush(stdout);
    }
}
