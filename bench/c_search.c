/* The yardstick for the headless search: the same exhaustive search written
 * the plain way in C, built with "cc -O2" by the bench's build. It steps the
 * odd numbers through every arrangement and, for each, the even numbers,
 * writes both into the board through the position tables, tests the 24
 * neighbouring sums against a table of primes, stopping at the first that
 * fails, and counts the solutions. */

#include "c_search.h"

static const int odd_positions[8] = {1, 3, 6, 8, 9, 11, 14, 16};
static const int even_positions[8] = {2, 4, 5, 7, 10, 12, 13, 15};

/* The primes up to 31, the largest neighbouring sum. */
static const char is_prime[32] = {
    0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0,
    0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1};

/* The next arrangement in lexicographic order; 0 when a[0..last] is the last. */
static int next_permutation(int *a, int last)
{
    int i = last - 1;
    int j, t;
    while (i >= 0 && a[i] >= a[i + 1])
        i--;
    if (i < 0)
        return 0;
    j = last;
    while (a[j] <= a[i])
        j--;
    t = a[i];
    a[i] = a[j];
    a[j] = t;
    for (i = i + 1, j = last; i < j; i++, j--) {
        t = a[i];
        a[i] = a[j];
        a[j] = t;
    }
    return 1;
}

static int all_sums_prime(const int *board)
{
    int p;
    for (p = 1; p <= 16; p++) {
        if (p % 4 != 0 && !is_prime[board[p] + board[p + 1]])
            return 0;
        if (p <= 12 && !is_prime[board[p] + board[p + 4]])
            return 0;
    }
    return 1;
}

static int search(const int *odd_at, const int *even_at, int *board)
{
    int odd[8] = {1, 3, 5, 7, 9, 11, 13, 15};
    int even[8];
    int solutions = 0;
    int k;
    do {
        for (k = 0; k < 8; k++)
            board[odd_at[k]] = odd[k];
        for (k = 0; k < 8; k++)
            even[k] = 2 * k + 2;
        do {
            for (k = 0; k < 8; k++)
                board[even_at[k]] = even[k];
            if (all_sums_prime(board))
                solutions++;
        } while (next_permutation(even, 7));
    } while (next_permutation(odd, 7));
    return solutions;
}

int c_search(int odds_first, int board[17])
{
    return odds_first ? search(odd_positions, even_positions, board)
                      : search(even_positions, odd_positions, board);
}
