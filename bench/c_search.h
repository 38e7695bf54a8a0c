/* The plain C search that the bench measures the program's headless search
 * against. */
#ifndef TESSAVAL_BENCH_C_SEARCH_H
#define TESSAVAL_BENCH_C_SEARCH_H

/* Runs the whole search, odd numbers first on the top-left colour or not;
 * returns the number of solutions and leaves the last arrangement examined
 * in board[1..16]. */
int c_search(int odds_first, int board[17]);

#endif
