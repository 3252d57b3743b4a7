/*
 * Defines the out-of-line thrower that the array family's index checks (CheckIndex, so At and
 * RemoveAt) call; the header declares it noreturn.
 */
#include "foundation/containers/YArray.h"

void YThrowIndexOutOfRange()
{
    throw YException("Index out of range.");
}
