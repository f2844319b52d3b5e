/*
 * Lists the editions without a database, so a code missing from the list counts as a database
 * edition.
 */
#include "shell/StateTables.h"

bool IsDatabaseEdition(std::uint8_t edition)
{
    switch (edition) {
    case 0: case 3: case 4: case 5: case 6: case 8: case 9: case 10:
        return false;
    default:
        return true;
    }
}
