/*
 * Holds the one seam table, built empty at first use.
 */
#include "classic/ClassicSeams.h"

ClassicSeams& ClassicSeam()
{
    static ClassicSeams seams;
    return seams;
}
