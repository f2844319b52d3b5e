#include "classic/ClassicSeams.h"

ClassicSeams& Seams()
{
    static ClassicSeams seams;
    return seams;
}
