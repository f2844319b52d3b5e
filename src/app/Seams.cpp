/*
 * One AppSeams is shared by the whole program, created on first use.
 */
#include "app/Seams.h"

AppSeams& Seams()
{
    static AppSeams seams;
    return seams;
}
