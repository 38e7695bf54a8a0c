/* tessaval-bench-c: runs the plain C search once and prints its solutions,
 * the seconds the search took and the board it ended on:
 *
 *   tessaval-bench-c odd|even
 *   solutions 1496 seconds 14.012345 board 15 16 13 ... 1
 *
 * A program of its own, so that where the search's code lands in memory
 * does not move with the program it is measured against. It reads the
 * system's monotonic clock: CLOCK_MONOTONIC on POSIX, the performance
 * counter on Windows. */

#include "c_search.h"

#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>

static double seconds_now(void)
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return (double)count.QuadPart / (double)frequency.QuadPart;
}
#else
#include <time.h>

static double seconds_now(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}
#endif

int main(int argc, char **argv)
{
    int board[17] = {0};
    double start, end;
    int odds_first, solutions, p;
    if (argc != 2 || (strcmp(argv[1], "odd") != 0 && strcmp(argv[1], "even") != 0)) {
        fputs("usage: tessaval-bench-c odd|even\n", stderr);
        return 2;
    }
    odds_first = strcmp(argv[1], "odd") == 0;
    start = seconds_now();
    solutions = c_search(odds_first, board);
    end = seconds_now();
    printf("solutions %d seconds %.6f board", solutions, end - start);
    for (p = 1; p <= 16; p++)
        printf(" %d", board[p]);
    printf("\n");
    return 0;
}
