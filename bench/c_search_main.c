/* tessaval-bench-c: runs the plain C search once and prints its solutions,
 * the seconds the search took and the board it ended on:
 *
 *   tessaval-bench-c odd|even
 *   solutions 1496 seconds 14.012345 board 15 16 13 ... 1
 *
 * A program of its own, so that where the search's code lands in memory
 * does not move with the program it is measured against. */

#include "c_search.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

int main(int argc, char **argv)
{
    int board[17] = {0};
    struct timespec start, end;
    int odds_first, solutions, p;
    if (argc != 2 || (strcmp(argv[1], "odd") != 0 && strcmp(argv[1], "even") != 0)) {
        fputs("usage: tessaval-bench-c odd|even\n", stderr);
        return 2;
    }
    odds_first = strcmp(argv[1], "odd") == 0;
    clock_gettime(CLOCK_MONOTONIC, &start);
    solutions = c_search(odds_first, board);
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("solutions %d seconds %.6f board", solutions,
           (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9);
    for (p = 1; p <= 16; p++)
        printf(" %d", board[p]);
    printf("\n");
    return 0;
}
